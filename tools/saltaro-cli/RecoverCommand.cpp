// saltaro-cli recover: writes a measurement that was never saved into a result file, byte for
// byte as its save would have. From the journal (after a crash, a kill or a failed save), or from
// a journal kept aside (a refused recovery, a series dropped unsaved, a journal not read whole),
// which --list shows.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/model/CMeasurementJournal.h"
#include "app/model/CSaltaroQmDoc.h"
#include "measurement/CJumpResultIo.h"
#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/TerminalSafeText.h"

namespace {

constexpr char kUsage[] =
    "recover --out FILE | --from JOURNAL --out FILE | --list   write an unsaved measurement";

constexpr char kHelp[] =
    "Writes the measurement that a crash, a kill or a failed save left unsaved into FILE (a\n"
    "result file; \".csv\" is added to a name without an extension), exactly as its save would\n"
    "have written it. The journal is removed only once FILE is complete on the disk; a journal\n"
    "that was not read whole (a damaged or cut-short record) is kept aside instead, and the\n"
    "message says where and what was left out.\n"
    "\n"
    "options:\n"
    "  --out FILE       the result file to write\n"
    "  --from JOURNAL   a journal kept aside (see --list) instead of the current one\n"
    "  --list           the current journal and those kept aside: file, subject, start, jumps\n"
    "\n"
    "exit codes:\n"
    "  0  FILE was written (or the list printed)\n"
    "  1  wrong arguments, nothing to recover, the journal unreadable or in use by a running\n"
    "     measurement, or FILE could not be written (the journal then stays)\n";

using Format = MeasurementJournalFormat;

std::string Safe(const std::string& text) {
    return TerminalSafeText::For(stderr, text);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "saltaro-cli recover: %s\n", message.c_str());
    return 1;
}

// Only a file flushed, synced and renamed into place without error counts as saved: a full disk
// often shows first when the last buffered bytes are written at the close.
bool Save(CJumpResultIo& record, const std::string& path, std::int32_t& error) {
    const bool ok = record.Open(path, CJumpResultIo::kOpenWrite, error) &&
                    record.WriteHeader(error) && record.Write(error) && record.Close(error);
    record.Discard();
    return ok;
}

// What a journal not read whole left out, in one sentence.
std::string LeftOut(const Format::Contents& contents) {
    if (contents.status == Format::Status::kDamagedRecords) {
        return "edge record " + std::to_string(contents.edges.size() + 1) +
               " is damaged; it and the " + std::to_string(contents.recordsAfterDamage) +
               " intact records after it (edges " +
               std::to_string(contents.firstSequenceAfterDamage + 1) + " to " +
               std::to_string(contents.lastSequenceAfterDamage + 1) +
               ") were left out, since a missing edge shifts every jump after it";
    }
    return "the journal's last " + std::to_string(contents.droppedBytes) +
           " bytes were cut short or damaged and were left out; every complete jump before them "
           "was kept";
}

bool Writes(const Format::Contents& contents, const std::string& source, std::string& message) {
    if (!contents.Readable() && contents.status != Format::Status::kEmpty) {
        message = "the journal " + Safe(source) + " is unreadable (" +
                  Format::Describe(contents.status) + "); it was left as it is";
        return false;
    }
    if (contents.JumpCount() == 0) {
        message = "there is no unsaved measurement (" + Safe(source) + " holds no complete jump)";
        return false;
    }
    return true;
}

int WriteOut(const Format::Contents& contents, const std::string& source, const std::string& path) {
    CJumpResultIo record;
    CMeasurementJournal::RestoreHeader(contents.header, record);
    for (std::uint32_t time : contents.edges) {
        record.AddTime(time);
    }
    std::int32_t error = 0;
    if (!Save(record, path, error)) {
        return Fail("cannot write " + Safe(path) + " (" + CJumpResultIo::ErrorText(error) +
                    "); the journal " + Safe(source) + " is kept");
    }
    std::fprintf(stderr, "recovered %u jumps of %s, started %s, into %s\n", contents.JumpCount(),
                 Safe(contents.header.subjectName).c_str(),
                 CMeasurementJournal::StartTimeText(contents.header).c_str(), Safe(path).c_str());
    return 0;
}

int RecoverJournal(const std::string& path) {
    CMeasurementJournal journal;
    std::string message;
    if (journal.TryClaim(message) != CMeasurementJournal::Claim::kClaimed) {
        return Fail(message);
    }
    Format::Contents contents;
    if (!journal.ReadExisting(contents)) {
        return Fail("there is no unsaved measurement");
    }
    if (!Writes(contents, journal.Path(), message)) {
        return Fail(message);
    }
    if (const int code = WriteOut(contents, journal.Path(), path); code != 0) {
        return code;
    }
    journal.Adopt();
    if (contents.status == Format::Status::kComplete) {
        journal.Remove();
        return 0;
    }
    // Not read whole: nothing of it is destroyed.
    const std::string kept = journal.MoveAside();
    std::fprintf(stderr, "saltaro-cli recover: %s; the journal is kept as %s\n",
                 LeftOut(contents).c_str(), Safe(kept.empty() ? journal.Path() : kept).c_str());
    return 0;
}

int RecoverFrom(const std::string& source, const std::string& path) {
    Format::Contents contents;
    if (!CMeasurementJournal::ReadJournalFile(source, contents)) {
        return Fail("there is no journal " + Safe(source));
    }
    std::string message;
    if (!Writes(contents, source, message)) {
        return Fail(message);
    }
    if (const int code = WriteOut(contents, source, path); code != 0) {
        return code;
    }
    if (contents.status != Format::Status::kComplete) {
        std::fprintf(stderr, "saltaro-cli recover: %s; %s is kept\n", LeftOut(contents).c_str(),
                     Safe(source).c_str());
    }
    return 0;
}

void ListOne(const std::string& path, const char* kind) {
    Format::Contents contents;
    if (!CMeasurementJournal::ReadJournalFile(path, contents)) {
        return;
    }
    const std::string shownPath = TerminalSafeText::For(stdout, path);
    if (!contents.Readable()) {
        std::printf("%s  %s  (%s)\n", shownPath.c_str(), kind, Format::Describe(contents.status));
        return;
    }
    std::printf("%s  %s  %s  %s  %u jumps%s\n", shownPath.c_str(), kind,
                TerminalSafeText::For(stdout, contents.header.subjectName).c_str(),
                CMeasurementJournal::StartTimeText(contents.header).c_str(), contents.JumpCount(),
                contents.status == Format::Status::kComplete ? "" : "  (not read whole)");
}

int List() {
    CMeasurementJournal journal;
    if (journal.Folder().empty()) {
        return Fail("the per-user state folder cannot be determined (set HOME or XDG_STATE_HOME)");
    }
    ListOne(journal.Path(), "current");
    for (const std::string& path : journal.AsideFiles()) {
        ListOne(path, "kept aside");
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: saltaro-cli %s\n", kUsage);
    return 1;
}

int RunRecover(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "--list") {
        return List();
    }
    std::string out;
    std::string from;
    for (std::size_t k = 0; k + 1 < args.size(); k += 2) {
        std::string& value = args[k] == "--out" ? out : args[k] == "--from" ? from : out;
        if ((args[k] != "--out" && args[k] != "--from") || !value.empty() || args[k + 1].empty()) {
            return Usage();
        }
        value = args[k + 1];
    }
    if (args.size() % 2 != 0 || out.empty() || args.size() > 4) {
        return Usage();
    }
    const std::string path = CSaltaroQmDoc::WithResultExtension(out);
    return from.empty() ? RecoverJournal(path) : RecoverFrom(from, path);
}

const CliCommandRegistration kRecoverRegistration{CliCommand{"recover", kUsage, RunRecover, kHelp}};

}  // namespace
