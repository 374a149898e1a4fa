/*
 * Turns the arguments into options and does at once what they ask for: showing the version or
 * usage text and opening the list file. ParseArguments looks for a standard option first, and only
 * without one walks the arguments through ReadArgument, which may use up two at a time.
 * ParseCommandLine then acts in a fixed order: standard option, list file, help. EndRun tells the
 * caller to stop, with any failure left in the RunOutput.
 */
#include "picker/command_line.h"

#include <string>

#include "base/write_all.h"
#include "picker/message_routing.h"
#include "picker/text_cut.h"

namespace {

// The lines hold no line end, as ShowUsage and AnswerStandardOption each add their own.
constexpr std::string_view kUsage[] = {
    "Skimbler [-filename] [masks] [masks] ...",
    "Skimbler [-o] [filename] -i f.lst ",
    "   Skimbler on the screen.",
    "   Allows you to select files on screen & create a list of files.",
    "   Writes to the output file:  filename",
    "",
    "   -i file.lst  allows you to pick from an existing list.",
    "   -o filename may also be specified as -filename ",
    "   Masks are like  *.*  or  c:\\memos\\*.* ",
    "   Default mask is *.*",
    "   No default output filename.",
    "   Use \"Skimbler ?\" to get help.",
};

// The shown name keeps 48 bytes, the bound one all; a leading "-" goes from both.
void NameOutput(PickerOptions& options, std::string_view full) {
  options.OutputFileName.Shown = CutText(full, kNameCapacity);
  options.OutputFileName.Full = full;
}

void DropLeadingDash(FileName& name) {
  if (name.Shown.empty() || name.Shown.front() != '-') return;
  name.Shown.erase(0, 1);
  if (!name.Full.empty() && name.Full.front() == '-') name.Full.erase(0, 1);
}

bool OpenListFile(const ListInputPlaces& list_places, const MessageStreams& messages,
                  const PickerOptions& options, InputStream& list_input, RunOutput& output) {
  // The whole name is opened, while the message below shows the cut one. After a last "-i" the
  // name is empty, which opens the standard input.
  int error = list_input.Open(options.ListFileName.Full, *list_places.Terminal,
                              list_places.StandardInputFd, *list_places.ListFiles);
  if (error == 0) return true;
  output.ExitStatus = error;
  output.Failure = WriteMessageLine(
      messages, options, "Could not open the file (" + options.ListFileName.Shown + ") Crashed.");
  return false;
}

// Straight to the standard output, whatever the terminal, so that `skimbler --help | less`
// works; the text goes in one write.
SystemFailure AnswerStandardOption(const MessageStreams& messages, StandardOption option) {
  std::string_view end = TextLineEnd(messages, messages.StandardOutputFd);
  std::string text;
  if (option == StandardOption::Version) {
    (text = VersionLine("skimbler")) += end;
  } else {
    for (std::string_view line : kUsage) (text += line) += end;
  }
  if (int error = WriteAll(messages.StandardOutputFd, text))
    return {error, "writing to the standard output"};
  return {};
}

bool IsOutputOption(std::string_view a) {
  return a == "-o" || a == "-O";
}

// Argument n by the argument table: the first test that holds decides. Returns the number
// of the last argument it used (an option takes the one after it along).
std::size_t ReadArgument(PickerOptions& options, const std::vector<std::string_view>& args,
                         std::size_t n) {
  std::string_view full = args[n - 1];
  // The tests below look at the cut text, but names and masks are stored from the full one, so a
  // long path stays whole.
  std::string_view a = CutText(full, kArgumentCapacity);
  bool has_next = n < args.size();
  // A bare "?" asks for help only as the first argument; later it is stored as a mask.
  if ((n == 1 && a == "?") || a == "-?") {
    options.HelpWanted = true;
  } else if (a == "-i" || a == "-I") {
    if (has_next) {
      options.ListFileName.Full = args[n];
      options.ListFileName.Shown = CutText(args[n], kArgumentCapacity);
    }
    options.ListInput = true;
    // This holds with nothing after it too: for "-i" alone it returns 2, the loop steps to 3 and
    // ends.
    return n + 1;
  } else if (n == 1 || IsOutputOption(a)) {
    // The first argument names the output even without a dash: "notes *.c" gives the output file
    // notes and one mask.
    if (!IsOutputOption(a))
      NameOutput(options, full);
    else if (has_next)
      NameOutput(options, args[n]);
    options.SelectMode = true;
    // The name may still carry its dash here: "-o -list" and a first "-list" both name the file
    // list.
    DropLeadingDash(options.OutputFileName);
    return IsOutputOption(a) ? n + 1 : n;
  } else if (!a.empty() && a.front() == '-') {
    options.SelectMode = true;
    NameOutput(options, full.substr(1));
  } else {
    options.MasksGiven = true;
    options.MaskList.push_back(MaskText{std::string(full), std::string(CutText(a, kNameCapacity))});
  }
  return n;
}

// The usage text, a line at a time.
void ShowUsage(Console& console) {
  for (std::string_view line : kUsage) {
    console.Write(line);
    console.WriteLineEnd();
  }
  console.Flush();
}

}  // namespace

PickerOptions ParseArguments(const std::vector<std::string_view>& args) {
  PickerOptions options;
  options.Standard = FindStandardOption(args);
  if (options.Standard != StandardOption::None) return options;
  // For "-i f.lst *.c" the first call returns 2, so the loop goes on at 3 with the mask.
  for (std::size_t n = 1; n <= args.size(); ++n) n = ReadArgument(options, args, n);
  options.SingleMask = options.MaskList.size() <= 1;
  return options;
}

ParseOutcome ParseCommandLine(const std::vector<std::string_view>& args,
                              const ListInputPlaces& list_places, const MessageStreams& messages,
                              PickerOptions& options, InputStream& list_input, RunOutput& output) {
  options = ParseArguments(args);
  if (options.Standard != StandardOption::None) {
    output.Failure = AnswerStandardOption(messages, options.Standard);
    return ParseOutcome::EndRun;
  }
  // The list is opened before help is looked at, so "-i f.lst -?" with a file that can't be opened
  // ends with the open's error and no usage text.
  if (options.ListInput && !OpenListFile(list_places, messages, options, list_input, output))
    return ParseOutcome::EndRun;
  if (options.HelpWanted) {
    ShowUsage(*messages.ConsoleText);
    return ParseOutcome::EndRun;
  }
  return ParseOutcome::Continue;
}
