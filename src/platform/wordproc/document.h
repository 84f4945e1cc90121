#pragma once
// A word-processor document over Office Open XML (.docx, templates .dotx), driven as the
// document generators drive a word processor: an insertion point that goes to bookmarks and
// moves from table cell to table cell, text inserted there, a font for the text that follows,
// and top borders of cells. Texts are UTF-8. No Qt: showing a file is the shower's (shower.h).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wp {

// The font of the text inserted from now on; a value not given stays as it is.
struct font {
  std::optional<double> points = std::nullopt;  // size in points
  std::optional<int> underline =
      std::nullopt;                          // 0 none, 1 single, 2 words only, 3 double, 4 dotted
  std::optional<int> colour = std::nullopt;  // 0 automatic, 1 black, 2 blue, 3 cyan, 4 green, 5
                                             // magenta, 6 red, 7 yellow, 8 white, 9 dark blue, 10
                                             // teal, 11 dark green, 12 violet, 13 dark red, 14 dark
                                             // yellow, 15 grey, 16 light grey
};

// Line styles of borders: 0 none, 1 single thin, 2 single 1.5 pt, 3 single 2.25 pt, 4 single
// 3 pt, 5 single 4.5 pt, 6 double thin, 7 double 1.5 pt, 8 double 2.25 pt.
constexpr int border_none = 0;
constexpr int border_single = 1;

class document {
 public:
  ~document();
  document(const document&) = delete;
  document& operator=(const document&) = delete;

  // A new document: from a template (.dotx, or a document) when given, else blank. A document
  // made from a template is a document: its main part's content type says so. nullptr when the
  // template cannot be read as a word-processor package.
  static std::unique_ptr<document> FileNew(const std::string& template_file = {});
  // An existing document; nullptr when it cannot be read.
  static std::unique_ptr<document> FileOpen(const std::string& file);

  // Writes the document to file whole (package.h: write_whole); the document then has that
  // file. False when it cannot be written.
  bool FileSaveAs(const std::string& file);
  // The file the document was opened from or last saved to; "" for a new unsaved one.
  const std::string& file() const;
  // True while the document holds changes its file does not.
  bool changed() const;

  // Puts the insertion point at the bookmark (names compare without case). False, and the
  // insertion point stays, when the document has no such bookmark.
  bool EditBookmark(std::string_view name);
  bool has_bookmark(std::string_view name) const;
  // Inserts text at the insertion point, which stays after it. CR LF (or a lone CR or LF)
  // starts a new paragraph, in the same table cell; a tab is a tab. Text inserted into a cell
  // that NextCell reached holding text replaces that text. False when there is nowhere to
  // insert (a document without a body).
  bool Insert(std::string_view text);
  // Moves to the start of the next cell of the table the insertion point is in; after the last
  // cell, a new row is added like the last (its cells emptied) and the point goes to its first
  // cell. False when the insertion point is not in a table.
  bool NextCell();
  // The line style of the borders set from now on (see above).
  void BorderLineStyle(int style);
  // Sets (on) or removes the top border of the current cell, or of the current paragraph
  // outside a table, in the line style set.
  void BorderTop(bool on = true);
  // The font of the text inserted from now on, until the next FormatFont.
  void FormatFont(const font& f);
  // Back to the font the template gives where the text goes.
  void ResetFont();

  // The main part's XML as it stands, and its content type (for checks and for tests).
  std::string main_xml() const;
  std::string main_content_type() const;

 private:
  struct impl;
  explicit document(std::unique_ptr<impl> p);
  std::unique_ptr<impl> p_;
};

}  // namespace wp
