// A second program on a table file, as the gate side is: it writes the access log with its own
// SQLite connection while the desk has the same file open.
//
//   gate_writer FILE hold MS        takes the write lock, adds one row, says "ready", waits MS,
//                                   commits
//   gate_writer FILE insert N       adds N rows, each committed on its own
//   gate_writer FILE delete ID      removes the row
//   gate_writer FILE exit ID        records the exit date and time of the row
//   gate_writer FILE repeat N SQL   runs the statement N times, each committed on its own (another
//                                   desk writing any table)
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

sqlite3* db = nullptr;

void run(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "?");
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[2], "repeat") == 0)) return 1;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
  sqlite3_busy_timeout(db, 8000);
  const std::string command = argv[2];
  const std::string value = argv[3];
  if (command == "hold") {
    run("BEGIN IMMEDIATE");
    run("INSERT INTO accesos (idCard) VALUES (-1)");
    std::printf("ready\n");
    std::fflush(stdout);
    usleep(static_cast<useconds_t>(std::atoi(value.c_str())) * 1000);
    run("COMMIT");
  } else if (command == "insert") {
    for (int i = 0; i < std::atoi(value.c_str()); ++i)
      run("INSERT INTO accesos (idCard, fechaE) VALUES (" + std::to_string(1000 + i) +
          ", '2025-03-14')");
  } else if (command == "delete") {
    run("DELETE FROM accesos WHERE id = " + value);
  } else if (command == "repeat") {
    for (int i = 0; i < std::atoi(value.c_str()); ++i) run(argv[4]);
  } else if (command == "exit") {
    run("UPDATE accesos SET fechaS = '2025-03-14', horaS = '18:05:00.000' WHERE id = " + value);
  } else {
    return 1;
  }
  sqlite3_close(db);
  return 0;
}
