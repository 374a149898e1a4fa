#include "picker/stream_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "base/same_file.h"

namespace {

constexpr int kLinkHops = 40;  // as the kernel follows

// The path with each "//" and "/./" made one "/", and each "dir/.." taken away. Only a
// guess at what a name stands for, as a link on the way may lead elsewhere: the file reached
// decides.
std::string Tidied(std::string_view path) {
  std::string tidy;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      std::size_t slash = tidy.rfind('/');
      tidy.erase(slash == std::string::npos ? 0 : slash);
    } else if (!part.empty() && part != ".") {
      tidy.append("/").append(part);
    }
    at = end + 1;
  }
  // A relative path keeps its start as it was.
  if (!path.empty() && path.front() != '/' && !tidy.empty()) tidy.erase(0, 1);
  return tidy;
}

// The stream number a name of the system's stands for, -1 for any other name.
int StreamNumber(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (std::string_view directory :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
    if (path.size() != directory.size() + 1 || path.substr(0, directory.size()) != directory)
      continue;
    char digit = path.back();
    if (digit >= '0' && digit <= '2') return digit - '0';
  }
  return -1;
}

bool WasClosed(const ClosedStreams& closed, int number) {
  return (number == 0 && closed.Input) || (number == 1 && closed.Output) ||
         (number == 2 && closed.Error);
}

// The path reaches the file that the stream's number holds.
bool ReachesHeldFile(const std::string& path, int number, ListFileOperations& ops) {
  struct stat reached {};
  struct stat held {};
  return ops.ReachedStatus(path, reached) == 0 && ops.FileStatus(number, held) == 0 &&
         IsSameFile(reached, held);
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool NamesClosedStream(const std::string& path, const ClosedStreams& closed,
                       ListFileOperations& ops) {
  if (!closed.Input && !closed.Output && !closed.Error) return false;
  std::string name = path;
  for (int hop = 0; hop <= kLinkHops; ++hop) {
    int number = StreamNumber(Tidied(name));
    if (number >= 0) return WasClosed(closed, number) && ReachesHeldFile(path, number, ops);
    struct stat status {};
    std::string link;
    if (ops.NameStatus(name, status) != 0 || !S_ISLNK(status.st_mode) ||
        ops.ReadLink(name, link) != 0)
      return false;
    name = !link.empty() && link.front() == '/' ? link : DirectoryOf(name).append(link);
  }
  return false;
}
