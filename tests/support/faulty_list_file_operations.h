#pragma once

// The real list file operations, with one kind of call made to fail: shared by the unit
// tests and the list writer fuzz target.

#include <functional>
#include <string>
#include <string_view>

#include "picker/list_file_operations.h"

enum class ListCall {
  Open,
  Write,
  Sync,
  FileStatus,
  NameStatus,
  ReadLink,
  Truncate,
  SetOwner,
  SetPermissions,
  Rename,
  Remove,
  Close,
  ReachedStatus,
  Connect,
  Read,
};

inline const char* ListCallName(ListCall call) {
  constexpr const char* kNames[] = {"Open",           "Write",    "Sync",     "FileStatus",
                                    "NameStatus",     "ReadLink", "Truncate", "SetOwner",
                                    "SetPermissions", "Rename",   "Remove",   "Close",
                                    "ReachedStatus",  "Connect",  "Read"};
  return kNames[static_cast<int>(call)];
}

struct FaultyListFileOperations final : ListFileOperations {
  FaultyListFileOperations() = default;
  // A hold the writer left, as after a replaced list, ends with the test's operations.
  ~FaultyListFileOperations() override { HoldEndingSignals(false); }
  FaultyListFileOperations(const FaultyListFileOperations&) = delete;
  FaultyListFileOperations& operator=(const FaultyListFileOperations&) = delete;

  ListCall FailingCall = ListCall::Open;
  int Error = 0;     // 0: nothing fails
  int Passing = 0;   // calls of that kind that go through before the failures
  int Failures = 1;  // how many fail, one after another
  int Calls = 0;     // calls of that kind so far
  // Runs before every call, with its kind.
  std::function<void(ListCall)> BeforeCall;

  int Open(const std::string& path, int flags, mode_t mode, int& fd) override {
    if (int error = Injected(ListCall::Open)) return error;
    return real_.Open(path, flags, mode, fd);
  }
  int Read(int fd, char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    if (int error = Injected(ListCall::Read)) return error;
    return real_.Read(fd, buffer, size, got);
  }
  int Write(int fd, std::string_view bytes, std::size_t& wrote) override {
    wrote = 0;
    if (int error = Injected(ListCall::Write)) return error;
    return real_.Write(fd, bytes, wrote);
  }
  int Sync(int fd) override {
    if (int error = Injected(ListCall::Sync)) return error;
    return real_.Sync(fd);
  }
  int FileStatus(int fd, struct stat& status) override {
    if (int error = Injected(ListCall::FileStatus)) return error;
    return real_.FileStatus(fd, status);
  }
  int NameStatus(const std::string& path, struct stat& status) override {
    if (int error = Injected(ListCall::NameStatus)) return error;
    return real_.NameStatus(path, status);
  }
  int ReachedStatus(const std::string& path, struct stat& status) override {
    if (int error = Injected(ListCall::ReachedStatus)) return error;
    return real_.ReachedStatus(path, status);
  }
  int Connect(const std::string& path, int& fd) override {
    fd = -1;
    if (int error = Injected(ListCall::Connect)) return error;
    return real_.Connect(path, fd);
  }
  int ReadLink(const std::string& path, std::string& target) override {
    if (int error = Injected(ListCall::ReadLink)) return error;
    return real_.ReadLink(path, target);
  }
  int Truncate(int fd) override {
    if (int error = Injected(ListCall::Truncate)) return error;
    return real_.Truncate(fd);
  }
  int SetOwner(int fd, uid_t owner, gid_t group) override {
    if (int error = Injected(ListCall::SetOwner)) return error;
    return real_.SetOwner(fd, owner, group);
  }
  int SetPermissions(int fd, mode_t mode) override {
    if (int error = Injected(ListCall::SetPermissions)) return error;
    return real_.SetPermissions(fd, mode);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (int error = Injected(ListCall::Rename)) return error;
    return real_.Rename(from, to);
  }
  int Remove(const std::string& path) override {
    if (int error = Injected(ListCall::Remove)) return error;
    return real_.Remove(path);
  }
  // The descriptor goes whatever is reported, as close(2) does.
  int Close(int fd) override {
    int error = Injected(ListCall::Close);
    int real = real_.Close(fd);
    return error != 0 ? error : real;
  }
  // The real hold: a signal a call sends is held as the writer's would be.
  void HoldEndingSignals(bool held) override {
    Held = held;
    real_.HoldEndingSignals(held);
  }
  bool Held = false;

 private:
  int Injected(ListCall call) {
    if (BeforeCall) BeforeCall(call);
    if (Error == 0 || call != FailingCall) return 0;
    int n = Calls++;
    return n >= Passing && n < Passing + Failures ? Error : 0;
  }
  ListFileOperations& real_ = PosixListFileOperations();
};
