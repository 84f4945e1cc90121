#pragma once
// The run's main window: a plain QMainWindow whose central desk shows the company name and
// the logo, kept in place when the window is resized.
#include <QMainWindow>
#include <QString>
#include <memory>

namespace kelt {

std::unique_ptr<QMainWindow> make_main_window();

// Puts the name (three overlaid labels, Tahoma 26, embossed) centred 40 pixels above the
// vertical middle, and the picture in logo_file, when it exists, 110 pixels above the bottom
// and 290 pixels left of the right edge. A second call replaces the first.
void show_company(QMainWindow& w, const QString& name, const QString& logo_file);

// The company name on the desk, "" when none is shown.
QString company_shown(const QMainWindow& w);

}  // namespace kelt
