#pragma once
// Calls between windows: a window reaches a method of the window held in a slot by the
// method's name, through Qt's meta-objects, never by including that window's header. So one
// subsystem's window calls another's (the voyage list's find_voy, the hire window's
// ini_a_p_2, the fixture book's find_chart) without linking its library, and a window not
// built yet simply leaves its slot empty.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <string>
#include <string_view>

namespace kelt {

class keltrav;

// Calls the public Q_INVOKABLE method (or public slot) named method of the live window in
// the slot (named as for dosinglform, any case), with args each converted to the parameter's
// type, and returns its result: an invalid QVariant for a method that returns void. nullopt
// when the slot is empty: the call is skipped. A window in the slot with no such method taking
// that many arguments, or an argument that does not convert to its parameter, is a
// programming error: std::logic_error naming the slot and the method.
std::optional<QVariant> call_window(keltrav& app, std::string_view slot, const char* method,
                                    const QVariantList& args = {});

// A record key (raw bytes, 15 to 255) to and from the text it crosses between windows as:
// Latin-1, one character per byte, never UTF-8.
QString key_text(std::string_view key);
std::string key_bytes(const QString& key);

}  // namespace kelt
