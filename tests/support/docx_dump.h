#pragma once
// Reads a saved document back with Python's zipfile and ElementTree, a reader of its own: the
// main part's content type, then the body in order, one line per paragraph ("P text") and per
// table row ("R cell | cell", a cell's paragraphs joined by "/"), with "^" before a cell or
// paragraph that has a top border (its line kind after it: "^single"), and the run
// properties that were set ("{sz=20 u=single color=000080}") before a run's text.
#include <string>

#include "child_process.h"
#include "files.h"
#include "temp_dir.h"

namespace kelt_test {

inline std::string docx_dump(const std::string& file) {
  temp_dir d("docx_dump");
  write_file(d / "dump.py", R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
types = ET.fromstring(z.read('[Content_Types].xml'))
for o in types:
    if o.get('PartName') == '/word/document.xml':
        print('TYPE', o.get('ContentType').split('.')[-2])
body = ET.fromstring(z.read('word/document.xml')).find(W + 'body')
def top(props, box):
    t = props.find(W + box + '/' + W + 'top') if props is not None else None
    return '^' + t.get(W + 'val') + ' ' if t is not None else ''
def para(p):
    out = top(p.find(W + 'pPr'), 'pBdr')
    for r in p.iter(W + 'r'):
        rpr = r.find(W + 'rPr')
        if rpr is not None:
            marks = [k + '=' + rpr.find(W + k).get(W + 'val')
                     for k in ('sz', 'u', 'color') if rpr.find(W + k) is not None]
            if marks:
                out += '{' + ' '.join(marks) + '}'
        for c in r:
            if c.tag == W + 't':
                out += c.text or ''
            elif c.tag == W + 'tab':
                out += '\\t'
    return out
for e in body:
    if e.tag == W + 'p':
        print('P', para(e))
    elif e.tag == W + 'tbl':
        for tr in e.findall(W + 'tr'):
            cells = [top(tc.find(W + 'tcPr'), 'tcBorders') +
                     '/'.join(para(p) for p in tc.findall(W + 'p')) for tc in tr.findall(W + 'tc')]
            print('R', ' | '.join(cells))
)PY");
  return run_command("python3 " + d.file("dump.py") + " '" + file + "' 2>&1");
}

}  // namespace kelt_test
