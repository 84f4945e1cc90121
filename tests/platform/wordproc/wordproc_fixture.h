#pragma once
// Small templates for the tests: a package of a template's parts around the body given.
#include <string>

#include "platform/wordproc/package.h"

namespace kelt_test {

inline const char* const w_ns = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

inline wp::package template_package(const std::string& body) {
  wp::package p;
  p.put("[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/></Types>");
  p.put("_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  p.put("word/document.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"" +
            std::string(w_ns) + "\"><w:body>" + body + "</w:body></w:document>");
  return p;
}

inline bool write_template(const std::string& file, const std::string& body) {
  std::string bytes;
  return wp::package_bytes(template_package(body), bytes) && wp::write_whole(file, bytes);
}

// A heading paragraph with a bookmark inside its text, a table of three columns (a heading
// row, then a row whose first cell holds a bookmark, whose second holds a fixed text and whose
// third is right-aligned in 9 points), and a closing paragraph with a bookmark at its end.
inline const char* const invoice_body =
    "<w:p><w:r><w:t xml:space=\"preserve\">Head: </w:t></w:r>"
    "<w:bookmarkStart w:id=\"1\" w:name=\"head\"/><w:bookmarkEnd w:id=\"1\"/>"
    "<w:r><w:t xml:space=\"preserve\"> (end)</w:t></w:r></w:p>"
    "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"5000\"/><w:gridCol w:w=\"1000\"/>"
    "<w:gridCol w:w=\"2000\"/></w:tblGrid>"
    "<w:tr><w:tc><w:p><w:r><w:t>Text</w:t></w:r></w:p></w:tc>"
    "<w:tc><w:p><w:r><w:t>Cur</w:t></w:r></w:p></w:tc>"
    "<w:tc><w:p><w:r><w:t>Amount</w:t></w:r></w:p></w:tc></w:tr>"
    "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"5000\" w:type=\"dxa\"/></w:tcPr>"
    "<w:p><w:bookmarkStart w:id=\"2\" w:name=\"rows\"/><w:bookmarkEnd w:id=\"2\"/></w:p></w:tc>"
    "<w:tc><w:p><w:r><w:t>XXX</w:t></w:r></w:p></w:tc>"
    "<w:tc><w:p><w:pPr><w:jc w:val=\"right\"/><w:rPr><w:sz w:val=\"18\"/></w:rPr></w:pPr></w:p>"
    "</w:tc></w:tr></w:tbl>"
    "<w:p><w:r><w:t xml:space=\"preserve\">Say: </w:t></w:r>"
    "<w:bookmarkStart w:id=\"3\" w:name=\"words\"/><w:bookmarkEnd w:id=\"3\"/></w:p>"
    "<w:sectPr/>";

}  // namespace kelt_test
