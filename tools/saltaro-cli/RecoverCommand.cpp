// saltaro-cli recover --out FILE: writes the measurement the journal kept (after a crash, a kill
// or a failed save) into a result file, byte for byte as its save would have, and then removes
// the journal. Exit 0 when FILE was written; 1 with a one-line message when there is no unsaved
// measurement, the journal is unreadable or locked by a running measurement, or FILE cannot be
// written (the journal then stays).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/model/CMeasurementJournal.h"
#include "app/model/CSaltaroQmDoc.h"
#include "measurement/CJumpResultIo.h"
#include "tools/saltaro-cli/CliCommand.h"

namespace {

constexpr char kUsage[] =
    "recover --out FILE   write the unsaved measurement kept in the journal into FILE";

constexpr char kHelp[] =
    "Writes the measurement the journal kept after a crash, a kill, a power cut or a failed\n"
    "save into the result file FILE (\".csv\" is appended to a name without a dot), byte for\n"
    "byte as its save would have written it, and then removes the journal. A journal whose end\n"
    "was cut short keeps every complete jump before the damage. Nothing is written while the\n"
    "program or a record run is measuring into the journal.\n"
    "\n"
    "options:\n"
    "  --out FILE   the result file to write (required)\n"
    "\n"
    "exit codes:\n"
    "  0  FILE written and the journal removed\n"
    "  1  no unsaved measurement, the journal unreadable or in use by a running measurement,\n"
    "     or FILE could not be written (the journal then stays)\n";

using Format = MeasurementJournalFormat;

// Every failure path ends here: one prefixed line on stderr and exit code 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "saltaro-cli recover: %s\n", message.c_str());
    return 1;
}

// The && chain stops at the first failing step and leaves that step's code in error; Close runs
// either way.
bool Save(CJumpResultIo& record, const std::string& path, std::int32_t& error) {
    const bool ok = record.Open(path, CJumpResultIo::kOpenWrite, error) &&
                    record.WriteHeader(error) && record.Write(error);
    record.Close();
    return ok;
}

int RunRecover(const std::vector<std::string>& args) {
    // Only the exact form "--out FILE" is accepted; any other shape, or an empty FILE, prints the
    // usage and exits 1.
    if (args.size() != 2 || args[0] != "--out" || args[1].empty()) {
        std::fprintf(stderr, "usage: saltaro-cli %s\n", kUsage);
        return 1;
    }
    // The extension is added first, so every later message names the file that is actually
    // written.
    const std::string path = CSaltaroQmDoc::WithResultExtension(args[1]);
    CMeasurementJournal journal;
    std::string message;
    // Claiming first keeps recover from reading a journal that a running measurement is still
    // writing.
    if (journal.TryClaim(message) != CMeasurementJournal::Claim::kClaimed) {
        return Fail(message);
    }
    Format::Contents contents;
    if (!journal.ReadExisting(contents)) {
        return Fail("there is no unsaved measurement");
    }
    // An empty journal passes on to the jump count below and gets the "no complete jump" message;
    // any other unreadable status leaves the file untouched.
    if (!contents.Readable() && contents.status != Format::Status::kEmpty) {
        return Fail("the journal " + journal.Path() + " is unreadable (" +
                    Format::Describe(contents.status) + "); it was left as it is");
    }
    if (contents.JumpCount() == 0) {
        return Fail("there is no unsaved measurement (the journal holds no complete jump)");
    }
    CJumpResultIo record;
    // The header is restored before the edge times are added, and then Save writes both through
    // the same CJumpResultIo a measurement's save uses.
    CMeasurementJournal::RestoreHeader(contents.header, record);
    for (std::uint32_t time : contents.edges) {
        record.AddTime(time);
    }
    std::int32_t error = 0;
    if (!Save(record, path, error)) {
        std::string text;
        // When the code has no text, the bare number is shown instead, e.g. "Error No. [5]".
        if (!CJumpResultIo::GetErrorText(error, text)) {
            text = "Error No. [" + std::to_string(error) + "]";
        }
        return Fail("cannot write " + path + " (" + text + "); the journal " + journal.Path() +
                    " is kept");
    }
    // A torn tail still gives exit 0, because the complete jumps before the damage were written;
    // the dropped byte count is reported.
    if (contents.status == Format::Status::kTornTail) {
        std::fprintf(stderr,
                     "saltaro-cli recover: the journal's last %zu bytes were cut short or damaged "
                     "and were left out; every complete jump before them was kept\n",
                     contents.droppedBytes);
    }
    std::fprintf(stderr, "recovered %u jumps of %s, started %s, into %s\n", contents.JumpCount(),
                 contents.header.subjectName.c_str(),
                 CMeasurementJournal::StartTimeText(contents.header).c_str(), path.c_str());
    // The journal is adopted and removed only after FILE was written, so any earlier failure
    // leaves it in place.
    journal.Adopt();
    journal.Remove();
    return 0;
}

const CliCommandRegistration kRecoverRegistration{CliCommand{"recover", kUsage, RunRecover, kHelp}};

}  // namespace
