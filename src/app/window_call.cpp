/*
 * Finds the window in a slot, searches its meta-object for a public method of the given name, and
 * calls the first overload whose parameters accept the arguments. Each candidate gets a fresh
 * conversion of the arguments, and the converted values are then handed to Qt by address. An empty
 * slot is an ordinary outcome, while a call that cannot be matched throws.
 */
#include "app/window_call.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QWidget>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/keltrav.h"

namespace kelt {

namespace {

// QMetaMethod::invoke takes at most this many arguments.
constexpr int max_arguments = 10;

[[noreturn]] void misuse(std::string_view slot, const char* method, const QMetaObject& mo,
                         const std::string& why) {
  throw std::logic_error("call_window: " + std::string(slot) + "." + method + " (" +
                         mo.className() + "): " + why);
}

// Signals and non-public methods are passed over even when their name matches.
bool callable(const QMetaMethod& m) {
  return m.access() == QMetaMethod::Public &&
         (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot);
}

// The arguments converted to the method's parameter types; false when one does not convert.
bool convert_arguments(const QMetaMethod& m, const QVariantList& args, std::vector<QVariant>& out) {
  out.clear();
  // Indexing args by parameter relies on the caller having compared the two counts first.
  for (int i = 0; i < m.parameterCount(); ++i) {
    // Converted in a copy, so the next overload starts again from the caller's own values.
    QVariant v = args[i];
    const QMetaType t = m.parameterMetaType(i);
    if (v.metaType() != t && !v.convert(t)) return false;
    out.push_back(std::move(v));
  }
  return true;
}

// Calls m on target; result holds what it returned. False when Qt refused the call.
bool invoke(QObject* target, const QMetaMethod& m, const std::vector<QVariant>& args,
            QVariant& result) {
  // QGenericArgument keeps only pointers, so names and args must both outlive the call to
  // m.invoke.
  std::vector<QByteArray> names;
  // Entries left at their default have no type name, which Qt takes as the end of the arguments.
  std::array<QGenericArgument, max_arguments> generic{};
  for (int i = 0; i < m.parameterCount(); ++i) names.push_back(m.parameterTypeName(i));
  for (int i = 0; i < m.parameterCount(); ++i) {
    generic[i] = QGenericArgument(names[i].constData(), args[i].constData());
  }
  const QMetaType result_type = m.returnMetaType();
  const bool returns = result_type.isValid() && result_type.id() != QMetaType::Void;
  // The result's storage exists before the call, and Qt writes the returned value straight into
  // it.
  result = returns ? QVariant(result_type) : QVariant();
  const QGenericReturnArgument ret =
      returns ? QGenericReturnArgument(m.typeName(), result.data()) : QGenericReturnArgument();
  // A direct connection runs the method before invoke returns, while the pointers are still valid.
  return m.invoke(target, Qt::DirectConnection, ret, generic[0], generic[1], generic[2], generic[3],
                  generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]);
}

}  // namespace

std::optional<QVariant> call_window(keltrav& app, std::string_view slot, const char* method,
                                    const QVariantList& args) {
  QWidget* w = app.slot(slot);
  // Tested before the method's name, so a wrong name shows only once a window is in the slot.
  if (!w) return std::nullopt;
  const QMetaObject& mo = *w->metaObject();
  // Keeps the index into the fixed array of generic arguments within its bounds.
  if (args.size() > max_arguments) misuse(slot, method, mo, "too many arguments");

  const QByteArray name(method);
  bool named = false;
  std::vector<QVariant> converted;
  // The most derived class first: its methods come last in the table.
  for (int i = mo.methodCount() - 1; i >= 0; --i) {
    const QMetaMethod m = mo.method(i);
    if (m.name() != name || !callable(m)) continue;
    named = true;
    if (m.parameterCount() != args.size() || !convert_arguments(m, args, converted)) continue;
    QVariant result;
    // A refusal after a successful match ends the search; no further overload is tried.
    if (!invoke(w, m, converted, result)) misuse(slot, method, mo, "Qt refused the call");
    return result;
  }
  misuse(slot, method, mo,
         named ? "no overload takes these " + std::to_string(args.size()) + " arguments"
               : "no such method (is it public and Q_INVOKABLE?)");
}

// The explicit length keeps zero bytes inside a key; byte 0xE9 becomes the single character
// U+00E9.
QString key_text(std::string_view key) {
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// Only characters up to U+00FF have a Latin-1 byte, so text from key_text comes back unchanged.
std::string key_bytes(const QString& key) {
  return key.toLatin1().toStdString();
}

}  // namespace kelt
