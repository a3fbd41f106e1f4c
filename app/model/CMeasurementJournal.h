#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/MeasurementJournalFormat.h"
#include "platform/ExclusiveFileLock.h"
#include "platform/JournalFileWriter.h"

class CJumpResultIo;

// The journal of the running measurement: from the start on, every accepted edge goes to a file
// in the user's state folder, so a crash, a kill or a power cut loses nothing that was measured.
// One journal per user: a lock file beside it keeps two programs from writing the same one.
// Toolkit-free and used on the user-interface thread only; the disk flushes run on the writer's
// own thread.
class CMeasurementJournal {
public:
    using Format = MeasurementJournalFormat;
    static constexpr std::string_view kFileName = "measurement.journal";
    static constexpr std::string_view kLockFileName = "measurement.lock";
    static constexpr std::string_view kDiscardedInfix = ".discarded-";
    static constexpr std::size_t kKeptAsideLimit = 10;

    enum class Claim { kClaimed, kHeldElsewhere, kFailed };

    CMeasurementJournal() = default;
    CMeasurementJournal(const CMeasurementJournal&) = delete;
    CMeasurementJournal& operator=(const CMeasurementJournal&) = delete;

    // The folder of the journal, ending with "/"; the user's state folder unless set.
    void SetFolder(std::string folder) { m_folder = std::move(folder); }
    std::string Folder() const;
    // Empty when no folder can be found.
    std::string Path() const;

    // Creates the folder (0700) and takes the lock without waiting. kFailed and kHeldElsewhere
    // come with an English sentence in message.
    Claim TryClaim(std::string& message);
    bool IsClaimed() const { return m_lock.IsHeld(); }
    // Reads the file at Path(); false when there is none. Something there that is no regular
    // file, or is far too large, is reported in the status and never read.
    bool ReadExisting(Format::Contents& contents) const;
    // The same for any journal file (one set aside, for instance).
    static bool ReadJournalFile(const std::string& path, Format::Contents& contents);

    // A new measurement has been started: claims the journal if needed, replaces any file
    // there with the header of the record. False with errno in error.
    bool Begin(const CJumpResultIo& record, std::uint32_t plannedJumps, int& error);
    // One accepted edge; constant time, one write into the page cache.
    void AppendEdge(std::uint32_t time);
    // A jump has been completed: the flush thread makes what was appended durable.
    void OnJumpCompleted() { m_writer.RequestFlush(); }
    // True once after the first failed write, so the failure is reported a single time.
    bool TakeNewFailure();

    // The file on disk is this program's again (after it restored it), though nothing is appended.
    void Adopt() { m_ownsFile = true; }
    bool OwnsFile() const { return m_ownsFile; }
    bool IsWriting() const { return m_writer.IsOpen(); }
    // The results are saved or dropped by the user: deletes the file this program owns and gives
    // up the lock.
    void Remove();
    // As Remove, but the lock stays this program's (a new measurement follows at once).
    void DropFile();
    // Leaves the file for a later recovery: flushes it, closes it and gives up the lock.
    void Keep();
    // Renames the file to target, or to AsideName() when target is empty or taken, so nothing is
    // destroyed; gives up the lock. The new path, or empty when the file could not be moved. Of
    // the files kept aside, the oldest beyond kKeptAsideLimit are removed.
    std::string MoveAside(const std::string& target = std::string());
    // "<journal>.discarded-<local time>", a name not yet taken.
    std::string AsideName() const;
    // The journals kept aside (refused recoveries, series dropped unsaved, journals not read
    // whole), oldest first.
    std::vector<std::string> AsideFiles() const;

    // Subject, start time and planned series of a header into a cleared record (no edges).
    static void RestoreHeader(const Format::Header& header, CJumpResultIo& record);
    // "yy/mm/dd hh:mm:ss", as the result file writes the start time.
    static std::string StartTimeText(const Format::Header& header);

    const JournalFileWriter& Writer() const { return m_writer; }

private:
    std::string LockPath() const;
    std::string RenameAside(const std::string& wanted) const;
    void PruneAside(const std::string& keep) const;
    void SetAsideForeignJournal() const;

    std::string m_folder;
    ExclusiveFileLock m_lock;
    JournalFileWriter m_writer;
    std::uint32_t m_sequence = 0;
    bool m_ownsFile = false;
    bool m_failureReported = false;
};
