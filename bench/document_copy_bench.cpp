// The document chooser's copy of a picked document into the temporary folder, against `cp` of
// the same file to the same place. The document is 1 GiB (16 MiB when quick).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "modules/docchooser/document_copy.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/url.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own holding the document; removed at the end.
struct Document {
  fs::path folder;
  fs::path path;
  std::uintmax_t size;

  explicit Document(std::uintmax_t bytes) : size(bytes) {
    std::string pattern = (fs::temp_directory_path() / "lanthor-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    path = folder / "report.pdf";
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i)
      block[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (std::uintmax_t written = 0; written < bytes; written += block.size())
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    // Written through to the disk before timing starts, so that the write-back of the document
    // itself does not fall on whichever side happens to run first.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      (void)::fsync(fd);
      ::close(fd);
    }
  }
  ~Document() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

const Document& document() {
  static Document made(lanthor_bench::quick() ? (16u << 20) : (std::uintmax_t{1} << 30));
  return made;
}

fs::path copyPath() {
  return fs::path(foundation::NSFileManager::defaultManager().temporaryDirectory()->path()) /
         document().path.filename();
}

void ours(benchmark::State& state) {
  auto url = foundation::NSURL::fileURLWithPath(document().path.string());
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(copyPath());
    state.ResumeTiming();
    auto copy = sieveport::copyIntoTemporaryFolder(url);
    if (!copy || static_cast<std::uintmax_t>(copy->size) != document().size) {
      state.SkipWithError("the copy failed");
      return;
    }
  }
  fs::remove(copyPath());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size));
}

void baseline(benchmark::State& state) {
  std::string from = document().path.string();
  std::string to = copyPath().string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(to);
    state.ResumeTiming();
    const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    pid_t child = 0;
    int status = 0;
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
        ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("cp failed");
      return;
    }
  }
  fs::remove(to);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size));
}

}  // namespace

int main(int argc, char** argv) {
  lanthor_bench::addRow({"document_copy", "copy of a picked document", 0.9, true});
  std::string name = lanthor_bench::quick() ? "document_copy/16MiB" : "document_copy/1GiB";
  benchmark::RegisterBenchmark((name + "/ours").c_str(), ours)->UseRealTime();
  benchmark::RegisterBenchmark((name + "/baseline").c_str(), baseline)->UseRealTime();
  return lanthor_bench::runMain(argc, argv);
}
