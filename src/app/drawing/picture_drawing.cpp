/*
 * Turns a table of file names into images and stores them as BMP, ICO or CUR files. The table is
 * the one source: the name list is its keys, and drawing looks a name up there, prepares a scaled
 * painter, lets draw_glyph paint and, for a disabled picture, greys the result. Strips take a
 * shorter way and get a gradient in their own size. Writing walks the name list, so a new entry in
 * the table is drawn and saved without further changes.
 */
#include "app/drawing/picture_drawing.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

#include "app/drawing/glyphs.h"
#include "app/pictures.h"
#include "platform/xbase/text.h"

namespace kelt {

namespace {

using namespace drawing;

// File name (lower case) -> what is drawn.
const std::map<std::string, picture_def>& defs() {
  // Built on the first call and not changed after, so references to its entries stay valid. Names
  // must be entered in lower case, because draw_picture lowers a name before looking; a name
  // entered twice keeps the later definition.
  static const std::map<std::string, picture_def> d = [] {
    std::map<std::string, picture_def> m;
    auto menu = [&m](const char* name, glyph g, QColor c, const char* text = "") {
      m[name] = {g, 16, 16, c, text};
    };
    auto tool = [&m](const char* name, glyph g, QColor c, const char* text = "") {
      m[name] = {g, 24, 24, c, text};
    };
    auto greyed = [&m](const char* name, const char* of) {
      // at throws when the original is not in the table yet, so a disabled picture has to be
      // entered after the one it greys. The copy takes over shape, size and colour; the name in
      // greyed serves just as a mark, since draw_picture tests whether it is empty.
      picture_def p = m.at(of);
      p.greyed = of;
      m[name] = p;
    };
    // The main menu's bars.
    menu("open16.bmp", glyph::folder, amber);
    menu("year16.bmp", glyph::calendar, red);
    menu("new16.bmp", glyph::page_star, amber);
    menu("rename16.bmp", glyph::pencil, brown);
    menu("delete16.bmp", glyph::cross, red);
    menu("rec_bu16.bmp", glyph::cycle, amber);
    menu("route16.bmp", glyph::route, sea);
    menu("freigh16.bmp", glyph::coins, amber);
    menu("expens16.bmp", glyph::banknote, green);
    menu("demur16.bmp", glyph::hourglass, brown);
    menu("shelt16.bmp", glyph::house, teal);
    menu("run_co16.bmp", glyph::wrench, slate);
    menu("note16.bmp", glyph::page_lines, amber);
    menu("voy_re16.bmp", glyph::page_bars, navy);
    menu("bunker16.bmp", glyph::drop, QColor(40, 40, 40));
    menu("r_days16.bmp", glyph::clock, navy);
    menu("payves16.bmp", glyph::letter, violet, "P");
    menu("hire_p16.bmp", glyph::letter, green, "H");
    menu("erun_c16.bmp", glyph::wrench, teal);
    menu("prelim16.bmp", glyph::list, navy);
    menu("tch_fr16.bmp", glyph::ship, sea);
    menu("exit_s16.bmp", glyph::door, brown);
    menu("f_book16.bmp", glyph::book, navy);
    menu("s16.bmp", glyph::letter, sea, "S");
    menu("t16.bmp", glyph::letter, green, "T");
    menu("a16.bmp", glyph::letter, violet, "A");
    menu("book216.bmp", glyph::book, teal);
    menu("big_fi16.bmp", glyph::list, teal);
    menu("curren16.bmp", glyph::letter, green, "$");
    menu("pr_inv16.bmp", glyph::page_money, navy);
    menu("fix_ac16.bmp", glyph::bars, violet);
    menu("analys16.bmp", glyph::bars, navy);
    menu("paymen16.bmp", glyph::banknote, teal);
    menu("tree16.bmp", glyph::tree, green);
    menu("tree_e16.bmp", glyph::tree_error, red);
    menu("dist16.bmp", glyph::ruler, sea);
    menu("ship16.bmp", glyph::ship, navy);
    menu("option16.bmp", glyph::gear, slate);
    menu("print16.bmp", glyph::printer, slate);
    menu("ref_li16.bmp", glyph::list, green);
    menu("inv_se16.bmp", glyph::page_money, green);
    menu("date16.bmp", glyph::calendar, teal);
    menu("backup16.bmp", glyph::disk, navy);
    menu("exp_im16.bmp", glyph::updown, teal);
    // The main toolbar, each with its disabled picture.
    tool("globe.bmp", glyph::globe, sea);
    tool("book_7.bmp", glyph::book, navy);
    tool("analys.bmp", glyph::bars, navy);
    tool("acc_list3.bmp", glyph::banknote, teal);
    tool("an_graph.bmp", glyph::graph, violet);
    tool("run_str.bmp", glyph::ticker, red);
    tool("dist.bmp", glyph::ruler, sea);
    tool("vessel.bmp", glyph::ship, navy);
    tool("currency.bmp", glyph::letter, green, "$");
    tool("disb2.bmp", glyph::anchor, brown);
    tool("exit.bmp", glyph::door, brown);
    tool("ref_list.bmp", glyph::list, green);
    // The disabled names follow no single pattern (book_7 gives book7_ds, exit gives exit_dis), so
    // each pair is spelt out.
    greyed("globe_ds.bmp", "globe.bmp");
    greyed("book7_ds.bmp", "book_7.bmp");
    greyed("anal_ds.bmp", "analys.bmp");
    greyed("acc_lds.bmp", "acc_list3.bmp");
    greyed("graph_ds.bmp", "an_graph.bmp");
    greyed("run_ds.bmp", "run_str.bmp");
    greyed("dist_ds.bmp", "dist.bmp");
    greyed("ves_ds.bmp", "vessel.bmp");
    greyed("cur_ds.bmp", "currency.bmp");
    greyed("disb_ds.bmp", "disb2.bmp");
    greyed("exit_dis.bmp", "exit.bmp");
    greyed("ref_dis.bmp", "ref_list.bmp");
    // Buttons and decorations of windows.
    tool("hire_p.bmp", glyph::letter, green, "HP");
    tool("hire_r.bmp", glyph::letter, sea, "HR");
    tool("refresh.bmp", glyph::refresh, green);
    tool("refreshn.bmp", glyph::refresh_off, slate);
    m["d_l1.bmp"] = {glyph::strip, 64, 22, navy};
    m["d_l1_1.bmp"] = {glyph::strip_end, 8, 22, navy};
    m["d_l1_2.bmp"] = {glyph::strip_end, 8, 22, navy};
    m["main.ico"] = {glyph::ship, 32, 32, navy};
    // The drag cursors of the lists and pictures that can be dragged.
    m["ship_out.cur"] = {glyph::drag_refused, 32, 32, navy};
    m["ship_in.cur"] = {glyph::drag_taken, 32, 32, navy};
    return m;
  }();
  return d;
}

// The look of a disabled control: grey and pale, the key colour kept.
QImage greyed(const QImage& in) {
  // Four bytes a pixel let each line be read as QRgb values; the alpha byte is 0xff in this format
  // and takes part in the comparison with the key.
  QImage out = in.convertToFormat(QImage::Format_RGB32);
  const QRgb key = picture_key;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if (line[x] == key) continue;
      // Halves the brightness and lifts it by 128, so results lie between 128 and 255. Navy (20,
      // 50, 120) has a qGray of 50 and becomes 153.
      const int g = 128 + qGray(line[x]) / 2;
      line[x] = qRgb(g, g, g);
    }
  }
  return out;
}

QImage draw_strip(const picture_def& d, bool end) {
  QImage img(d.width, d.height, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient shade(0, 0, 0, d.height);
  shade.setColorAt(0, d.colour.lighter(170));
  shade.setColorAt(1, d.colour);
  p.fillRect(img.rect(), shade);
  if (end) {
    p.setPen(d.colour.darker(150));
    p.drawLine(0, 0, 0, d.height);
    p.drawLine(d.width - 1, 0, d.width - 1, d.height);
  }
  return img;
}

// A cursor file is an icon file with its type 2 and the hot spot where an icon keeps its
// planes and bit count.
QByteArray cursor_file(const QImage& img, int hot_x, int hot_y) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  // The file header takes 6 bytes and the first image entry 16, so with 22 bytes the patches below
  // stay inside the array. An empty result tells the caller of failure, for instance when Qt has
  // no ICO writer.
  if (!img.save(&out, "ICO") || bytes.size() < 22) return {};
  auto put16 = [&bytes](int at, int v) {
    bytes[at] = static_cast<char>(v & 0xff);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xff);
  };
  // Offsets 10 and 12 are bytes 4 and 6 of the image entry that starts at 6. Numbers in the file
  // are little-endian, hence the low byte first in put16. Just the first entry is patched, which
  // is enough for a file with one image.
  put16(2, 2);
  put16(10, hot_x);
  put16(12, hot_y);
  return bytes;
}

bool save_picture(const QImage& img, const std::filesystem::path& file) {
  const std::string ext = xb::upper(file.extension().string());
  const QString path = QString::fromStdString(file.string());
  if (ext != ".CUR") return img.save(path, ext == ".ICO" ? "ICO" : "BMP");
  const QByteArray bytes = cursor_file(img, 0, 0);
  QFile f(path);
  // The empty check comes first, so a failed conversion leaves an existing file untouched instead
  // of truncating it.
  if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool written = f.write(bytes) == bytes.size();
  // Written data may still be buffered, so an error such as a full disk can first show at close;
  // the error state is therefore read after it.
  f.close();
  return written && f.error() == QFileDevice::NoError;
}

}  // namespace

const std::vector<std::string>& picture_names() {
  static const std::vector<std::string> names = [] {
    // These are looked for under upper-case names.
    static const char* const upper[] = {"refresh.bmp", "refreshn.bmp", "ship_out.cur",
                                        "ship_in.cur"};
    std::vector<std::string> v;
    for (const auto& [name, def] : defs()) {
      const bool is_upper = std::find(std::begin(upper), std::end(upper), name) != std::end(upper);
      v.push_back(is_upper ? xb::upper(name) : name);
    }
    return v;
  }();
  return names;
}

QImage draw_picture(std::string_view name) {
  const std::string lower = xb::lower(name);
  const auto it = defs().find(lower);
  if (it == defs().end()) return {};
  const picture_def& d = it->second;
  if (d.g == glyph::strip || d.g == glyph::strip_end) return draw_strip(d, d.g == glyph::strip_end);
  const bool own_alpha = lower.ends_with(".ico") || lower.ends_with(".cur");
  QImage img(d.width, d.height, own_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  img.fill(own_alpha ? QColor(Qt::transparent) : QColor(picture_key));
  {
    // The inner block ends the painter before the image is greyed or returned.
    QPainter p(&img);
    // Hard edges: a smoothed edge would blend into the key colour and show a fringe.
    p.setRenderHint(QPainter::Antialiasing, own_alpha);
    p.setRenderHint(QPainter::TextAntialiasing, own_alpha);
    // 24 pixels give a scale of 1.5 and 32 pixels a scale of 2, so shapes laid out on the 16 unit
    // grid fill the picture.
    p.scale(d.width / 16.0, d.height / 16.0);
    draw_glyph(p, d);
  }
  // Tests the first character: the default empty string means the picture is not a disabled one.
  return *d.greyed ? greyed(img) : img;
}

void write_pictures(const std::filesystem::path& dir) {
  for (const std::string& name : picture_names()) {
    const std::filesystem::path file = dir / name;
    const QImage img = draw_picture(name);
    // The first failure stops the loop, and pictures already written stay. dir is not created
    // here, so a missing directory ends in this exception too.
    if (img.isNull() || !save_picture(img, file)) {
      throw std::runtime_error("cannot write " + file.string());
    }
  }
}

}  // namespace kelt
