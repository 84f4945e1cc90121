#pragma once
// What the windows of the current voyage ask of the voyage list, through its slot: the current
// voyage's key and its parent time charter, the voyage table put back on the current voyage,
// and the list's recomputations. A window reads and writes the voyage only when the voyage
// table really stands on the current voyage, so a voyage another user removed shows nothing
// and takes no write.
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "platform/xbase/table.h"

namespace kelt {

class keltrav;

// Registers a window of the current voyage by name, opened inside the main window.
void register_voyage_window(const char* name, std::function<QWidget*(keltrav&)> make);

// The voyage list's current voyage key (mkod_voy), "" when the list is closed or has none.
std::string current_voyage_key(keltrav& app);
// The voyage list's mf_ytch and mf_fntch; "" when the list is closed.
QString voyage_list_text(keltrav& app, const char* getter);

// Puts the voyage list's table back on the current voyage (find_voy) and returns it when it
// stands there; nullptr when the list is closed, has no current voyage or did not find it.
xb::table* find_current_voyage(keltrav& app);

// Calls the method of the window in the slot when that window offers it (a method still to
// come in a window that is open is skipped like a window that is not open).
std::optional<QVariant> call_if_offered(keltrav& app, const char* slot, const char* method,
                                        const QVariantList& args = {});

// Writes one field of the current voyage under its record lock; false (nothing written) when
// the voyage table does not stand on the current voyage or the lock was given up.
bool write_current_voyage(keltrav& app, const char* field, const xb::value& v);

// Asks "Delete <name> ?" and, on Yes, deletes the row of exactly that key of the working year's
// table (found in the tag) under its record lock and notes the deletion. False when the user
// said No; true otherwise, whether or not the row was still there.
bool delete_keyed_row(keltrav& app, const std::string& name, const char* table, const char* tag,
                      const std::string& key);

// Shows the voyage list's grid again after a field of its voyage changed.
void reshow_voyage_grid(keltrav& app);

}  // namespace kelt
