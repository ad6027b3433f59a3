#pragma once
// The table the benchmark programs print. A row pairs our path with its baseline: each of its
// cases is two benchmarks, "<case>/ours" and "<case>/baseline", that do the same amount of
// work per iteration, and a row owns every case whose name starts with its key. After the
// run, each case prints one line of the table: both figures, their ratio and the row's goal.
//
// A benchmark that counts items (SetItemsProcessed) is shown as time per item, one that
// counts bytes (SetBytesProcessed) as GiB/s, any other as time per iteration. With
// repetitions, the medians are shown. Work on one thread is timed in CPU time, which a
// loaded machine disturbs less; work across threads in real time (UseRealTime).

#include <string>

namespace lanthor_bench {

struct Row {
  std::string key;    // case names start with it, e.g. "json/product_list"
  std::string title;  // the path, as the table names it
  double goal;        // the ratio the row must keep
  // False: the goal is the most our time may be, as a multiple of the baseline's.
  // True: the goal is the least our throughput may be, as a fraction of the baseline's.
  bool throughput = false;
};

// Adds a row of the table; a program adds its rows before runMain.
void addRow(Row row);

// Whether the program should do a small amount of work only (LANTHOR_BENCH_QUICK set):
// CI runs every benchmark once to keep it compiling and running, not to measure it.
bool quick();

// Runs the benchmarks the command line selects and prints the table.
int runMain(int argc, char** argv);

}  // namespace lanthor_bench
