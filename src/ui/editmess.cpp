#include "ui/editmess.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>

namespace kelt {

namespace {

QToolButton* button(QWidget* parent, const QString& tip, QStyle::StandardPixmap picture) {
  auto* b = new QToolButton(parent);
  b->setToolTip(tip);
  b->setText(tip);
  b->setIcon(parent->style()->standardIcon(picture));
  b->setFocusPolicy(Qt::NoFocus);  // the edit box keeps the focus and its selection
  return b;
}

}  // namespace

editmess::editmess(QWidget* parent)
    : QWidget(parent),
      cut_(button(this, QStringLiteral("Cut"), QStyle::SP_DialogDiscardButton)),
      copy_(button(this, QStringLiteral("Copy"), QStyle::SP_FileDialogContentsView)),
      paste_(button(this, QStringLiteral("Paste"), QStyle::SP_DialogApplyButton)),
      find_(button(this, QStringLiteral("Find"), QStyle::SP_FileDialogDetailedView)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  for (QToolButton* b : {cut_, copy_, paste_, find_}) row->addWidget(b);
  connect(cut_, &QToolButton::clicked, this, [this] { blocks("CUT"); });
  connect(copy_, &QToolButton::clicked, this, [this] { blocks("COPY"); });
  connect(paste_, &QToolButton::clicked, this, [this] { blocks("PASTE"); });
}

QPlainTextEdit* editmess::ed() const {
  if (ed_) return ed_;
  return window() ? window()->findChild<QPlainTextEdit*>(QStringLiteral("edit1")) : nullptr;
}

void editmess::blocks(std::string_view what) {
  QPlainTextEdit* box = ed();
  if (!box) return;
  QTextCursor c = box->textCursor();
  QClipboard* clip = QApplication::clipboard();
  if (what == "CUT" || what == "COPY") {
    if (c.hasSelection()) {
      // The document's paragraph separators become line ends.
      clip->setText(c.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
      if (what == "CUT") {
        c.removeSelectedText();
        box->setTextCursor(c);
      }
    }
  } else if (what == "PASTE") {
    c.insertText(clip->text());
    c.clearSelection();
    box->setTextCursor(c);
  }
  box->setFocus();
}

}  // namespace kelt
