#pragma once
// The run's main window: a plain QMainWindow whose central desk shows the company name, kept
// centred when the window is resized, with the logo panel over it.
#include <QMainWindow>
#include <QString>
#include <memory>

namespace kelt {

std::unique_ptr<QMainWindow> make_main_window();

// Puts the name (three overlaid labels, Tahoma 26, embossed) centred 40 pixels above the
// vertical middle, and the picture in logo_file, when it exists, in the logo panel "m_label":
// the first call places the panel 110 pixels above the bottom and 290 pixels left of the right
// edge of the window as it is then, and it is never moved. A later call replaces the name and
// the picture.
void show_company(QMainWindow& w, const QString& name, const QString& logo_file);

// The company name on the desk, "" when none is shown.
QString company_shown(const QMainWindow& w);

}  // namespace kelt
