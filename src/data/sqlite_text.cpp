/*
 * Gives SQL a function that takes text through SQLite's UTF-16 conversion and back, so that a
 * statement can compare stored values in the form a reading decodes them to.
 */
#include "data/sqlite_text.h"

#include <sqlite3.h>

namespace {

// The connection reads text through SQLite's UTF-16 form: the same decoding, then UTF-8 again.
void textAsRead(sqlite3_context* context, int, sqlite3_value** arguments) {
  sqlite3_value* value = arguments[0];
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    sqlite3_result_value(context, value);
    return;
  }
  const void* text = sqlite3_value_text16(value);
  if (!text) {
    sqlite3_result_error_nomem(context);
    return;
  }
  // The length is asked after the conversion, so it counts UTF-16 bytes; SQLITE_TRANSIENT has
  // SQLite copy the buffer, which belongs to the argument.
  sqlite3_result_text16(context, text, sqlite3_value_bytes16(value), SQLITE_TRANSIENT);
}

}  // namespace

bool installTextAsRead(sqlite3* handle) {
  return sqlite3_create_function_v2(handle, kTextAsReadFunction, 1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, textAsRead,
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
}
