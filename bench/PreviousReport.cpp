/*
 * Sets the figures of an earlier benchmark report beside those of the current one. Rows of
 * Markdown tables are matched by their table's header and their label cells, and a matching row
 * gets "(was ...)" after its figures. PreviousFigures applies this to the program's own output: it
 * diverts standard output to a temporary file while it lives, and its destructor prints the
 * annotated text. It must therefore be made before the report is printed, and the report appears
 * only once it is destroyed.
 */
#include "bench/PreviousReport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace bench {

namespace {

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream row(line);
  std::string cell;
  std::getline(row, cell, '|');  // before the first bar
  // The text after the closing bar is empty and yields no cell: "| a | 1 |" gives "a" and "1".
  while (std::getline(row, cell, '|')) {
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

bool IsRow(const std::string& line) { return line.size() > 1 && line[0] == '|'; }
bool IsSeparator(const std::string& line) { return line.compare(0, 4, "|---") == 0 ||
                                                   line.compare(0, 5, "|:---") == 0; }

bool IsFigure(const std::string& cell) {
  if (cell.empty()) return false;
  char* end = nullptr;
  // A number at the start is enough, so "12.5 ms" and "10k" are figures while "Street 5" is a
  // label.
  std::strtod(cell.c_str(), &end);
  return end != cell.c_str();
}

// "header / label / label" of a row.
std::string KeyOf(const std::string& header, const std::vector<std::string>& cells) {
  std::string key = header;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The first cell names the row even when it is a number, such as "10k". Other figures stay out
    // of the key, since they change between runs.
    if (i == 0 || !IsFigure(cells[i])) key += " / " + cells[i];
  }
  return key;
}

// Every row of every table by its key, with its cells.
std::map<std::string, std::vector<std::string>> RowsOf(const std::string& report) {
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream in(report);
  std::string line, last, header;
  while (std::getline(in, line)) {
    if (IsSeparator(line)) {
      // The header is the line just above the separator. It stays in force until a line that is
      // not a table row.
      header = last;
    } else if (IsRow(line) && !header.empty()) {
      const std::vector<std::string> cells = Cells(line);
      // When two rows have the same key, emplace keeps the first.
      rows.emplace(KeyOf(header, cells), cells);
    } else if (!IsRow(line)) {
      header.clear();
    }
    last = line;
  }
  return rows;
}

}  // namespace

std::string AddPreviousFigures(const std::string& report, const std::string& previous) {
  const std::map<std::string, std::vector<std::string>> before = RowsOf(previous);
  std::ostringstream out;
  std::istringstream in(report);
  std::string line, last, header;
  while (std::getline(in, line)) {
    std::string written = line;
    if (IsSeparator(line)) {
      header = last;
    } else if (IsRow(line) && !header.empty() && header.find("previous") == std::string::npos) {
      const std::vector<std::string> cells = Cells(line);
      const auto found = before.find(KeyOf(header, cells));
      // The equal sizes keep the index into the earlier row within range below.
      if (found != before.end() && found->second.size() == cells.size()) {
        written = "|";
        for (std::size_t i = 0; i < cells.size(); ++i) {
          written += " " + cells[i];
          // With 5.40 before, "| 10k | 5.10 |" becomes "| 10k | 5.10 (was 5.40) |". The first cell
          // is part of the key and gets no note.
          if (i > 0 && IsFigure(cells[i]) && IsFigure(found->second[i])) {
            written += " (was " + found->second[i] + ")";
          }
          written += " |";
        }
      }
    } else if (!IsRow(line)) {
      header.clear();
    }
    out << written << '\n';
    last = line;
  }
  return out.str();
}

PreviousFigures::PreviousFigures(const std::string& previousPath) {
  if (previousPath.empty()) return;
  std::ifstream in(previousPath);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  previous_ = text.str();
  // Text already buffered must reach the real output before the descriptor is switched.
  std::fflush(stdout);
  held_ = std::tmpfile();
  if (held_ == nullptr) return;
  savedOut_ = dup(STDOUT_FILENO);
  // If the switch fails, everything is undone and the report goes out directly, without the
  // earlier figures.
  if (savedOut_ < 0 || dup2(fileno(held_), STDOUT_FILENO) < 0) {
    if (savedOut_ >= 0) close(savedOut_);
    savedOut_ = -1;
    std::fclose(held_);
    held_ = nullptr;
  }
}

PreviousFigures::~PreviousFigures() {
  if (held_ == nullptr) return;
  // The reverse order matters here: the buffered rest of the report has to reach held_ before
  // descriptor 1 is pointed back.
  std::fflush(stdout);
  dup2(savedOut_, STDOUT_FILENO);
  close(savedOut_);
  std::string report;
  // The descriptors share one file position, which the writing left at the end.
  std::rewind(held_);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, held_)) > 0;) report.append(chunk, n);
  std::fclose(held_);
  const std::string annotated = AddPreviousFigures(report, previous_);
  std::fwrite(annotated.data(), 1, annotated.size(), stdout);
  std::fflush(stdout);
}

}  // namespace bench
