/*
 * Keeps an on-disk journal of the running measurement and decides what happens to that file
 * afterwards. Begin claims a per-user lock, sets aside any journal left by someone else and writes
 * a fresh header. AppendEdge then adds one numbered record per edge, and OnJumpCompleted asks the
 * writer to flush. Remove or DropFile deletes the file, Keep leaves it for recovery, and MoveAside
 * renames it under a timestamped ".discarded-" name. Renamed files are pruned to the newest
 * kKeptAsideLimit. m_ownsFile records whether the file at Path() may be deleted, and it is only
 * true after this program wrote or adopted it.
 */
#include "app/model/CMeasurementJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "measurement/CJumpResultIo.h"
#include "platform/FolderSync.h"
#include "platform/UserFolders.h"

namespace {

// Local time as year, month, day, hour, minute and second in fixed-width digits, joined by one
// dash. When localtime_r fails, the stamp is the literal "unknown-time".
std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "unknown-time";
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    }
    return text;
}

// lstat rather than stat, so a symbolic link counts as taken even when it points nowhere.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string CMeasurementJournal::Folder() const {
    return m_folder.empty() ? UserFolders::StateFolder() : m_folder;
}

std::string CMeasurementJournal::Path() const {
    const std::string folder = Folder();
    return folder.empty() ? std::string() : folder + std::string(kFileName);
}

std::string CMeasurementJournal::LockPath() const {
    const std::string folder = Folder();
    return folder.empty() ? std::string() : folder + std::string(kLockFileName);
}

CMeasurementJournal::Claim CMeasurementJournal::TryClaim(std::string& message) {
    // A lock already held returns at once without touching the folder, so repeated claims are
    // cheap.
    if (m_lock.IsHeld()) {
        return Claim::kClaimed;
    }
    const std::string folder = Folder();
    if (folder.empty()) {
        message = "the per-user state folder cannot be determined (set HOME or XDG_STATE_HOME)";
        return Claim::kFailed;
    }
    int error = 0;
    if (!UserFolders::CreateFolderPath(folder, error)) {
        message = "cannot create " + folder + ": " + std::strerror(error);
        return Claim::kFailed;
    }
    // Only a lock that is actually acquired leads to kClaimed. A lock held by another process is
    // reported separately, so the caller can tell contention from an error.
    switch (m_lock.TryAcquire(LockPath(), error)) {
        case ExclusiveFileLock::Result::kAcquired:
            return Claim::kClaimed;
        case ExclusiveFileLock::Result::kHeldElsewhere:
            message = "another measurement holds the journal " + Path();
            return Claim::kHeldElsewhere;
        case ExclusiveFileLock::Result::kFailed:
            break;
    }
    message = "cannot lock " + LockPath() + ": " + std::strerror(error);
    return Claim::kFailed;
}

// Opened as the result files are: without blocking, so a FIFO at the name cannot hold the caller,
// and read only when it is a regular file of a size a measurement can have, in bounded pieces.
bool CMeasurementJournal::ReadExisting(Format::Contents& contents) const {
    return ReadJournalFile(Path(), contents);
}

bool CMeasurementJournal::ReadJournalFile(const std::string& path, Format::Contents& contents) {
    contents = Format::Contents{};
    // An empty path skips open, so errno may be stale; the path.empty() test below keeps that case
    // from reporting kNotAFile.
    const int fd = path.empty() ? -1
                                : ::open(path.c_str(),
                                         O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only a missing file means "no journal". Any other open failure (O_NOFOLLOW on a link, a
        // permission error) is reported as kNotAFile, without reading.
        if (errno == ENOENT || path.empty()) {
            return false;
        }
        contents.status = Format::Status::kNotAFile;  // a link, or nothing this user may open
        return true;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        contents.status = Format::Status::kNotAFile;
        return true;
    }
    // The size is checked before any byte is read, so a huge file costs no memory.
    if (static_cast<std::uint64_t>(info.st_size) > Format::kMaxJournalBytes) {
        ::close(fd);
        contents.status = Format::Status::kTooLarge;
        return true;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char piece[65536];
    // read returning 0 ends the loop. EINTR retries the read, and any other error stops it,
    // leaving what was gathered so far to be decoded.
    for (ssize_t n; (n = ::read(fd, piece, sizeof piece)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // A file still growing while it is read stops at the bound all the same.
        if (bytes.size() + static_cast<std::size_t>(n) > Format::kMaxJournalBytes) {
            ::close(fd);
            contents.status = Format::Status::kTooLarge;
            return true;
        }
        bytes.append(piece, static_cast<std::size_t>(n));
    }
    ::close(fd);
    contents = Format::Decode(bytes);
    return true;
}

bool CMeasurementJournal::Begin(const CJumpResultIo& record, std::uint32_t plannedJumps,
                                int& error) {
    // The previous file is closed without flushing and numbering restarts at 0 before anything
    // else, even if the claim then fails.
    m_writer.Close(false);
    m_sequence = 0;
    m_failureReported = false;
    std::string message;
    if (TryClaim(message) != Claim::kClaimed) {
        // Any claim that is not kClaimed, whether held elsewhere or failed, comes back as
        // EWOULDBLOCK.
        error = EWOULDBLOCK;
        return false;
    }
    Format::Header header;
    const CJumpResultIo::StartTime& start = record.startTime;
    const std::uint8_t fields[6] = {start.year, start.month,  start.day,
                                    start.hour, start.minute, start.second};
    // The six start-time bytes go into the header in the order year, month, day, hour, minute,
    // second; StartTimeText reads them in the same order.
    std::memcpy(header.startTime, fields, sizeof fields);
    header.subjectNumber = record.subjectNumber;
    header.bodyWeight = record.bodyWeight;
    header.trialNumber = record.trialNumber;
    header.plannedJumps = plannedJumps;
    header.subjectName = record.GetSubjectName();
    // This must run while m_ownsFile still reflects the previous journal: a file this program owns
    // is simply replaced, and only another's file is set aside.
    SetAsideForeignJournal();
    if (!m_writer.Create(Path(), Format::EncodeHeader(header), error)) {
        // After a failed create, the file counts as owned only if something now exists at the
        // path, so a later DropFile removes what the attempt left.
        m_ownsFile = Exists(Path());
        return false;
    }
    m_ownsFile = true;
    // Edges the record took before the journal began (none in a normal start) go first.
    for (std::uint32_t time : record.GetTimes()) {
        AppendEdge(time);
    }
    return true;
}

void CMeasurementJournal::AppendEdge(std::uint32_t time) {
    if (!m_writer.IsOpen()) {
        return;
    }
    std::uint8_t bytes[Format::kEdgeRecordSize];
    Format::EncodeEdge(m_sequence, time, bytes);
    // The sequence advances only on a successful append, so the numbers written stay consecutive.
    if (m_writer.Append(bytes, sizeof bytes)) {
        ++m_sequence;
    }
}

bool CMeasurementJournal::TakeNewFailure() {
    // The writer keeps its first nonzero error; m_failureReported makes this true on a single call
    // only.
    if (m_failureReported || m_writer.LastError() == 0) {
        return false;
    }
    m_failureReported = true;
    return true;
}

void CMeasurementJournal::Remove() {
    DropFile();
    m_lock.Release();
}

void CMeasurementJournal::DropFile() {
    // The file is about to be deleted, so it is closed without a flush.
    m_writer.Close(false);
    if (m_ownsFile) {
        ::unlink(Path().c_str());
        m_ownsFile = false;
    }
}

void CMeasurementJournal::Keep() {
    // Flushing before closing makes every appended edge durable before recovery may read it.
    m_writer.Close(true);
    m_ownsFile = false;
    m_lock.Release();
}

std::string CMeasurementJournal::MoveAside(const std::string& target) {
    // The file is flushed and closed before the rename, so the moved file holds every appended
    // edge.
    m_writer.Close(true);
    const std::string moved = RenameAside(target);
    m_ownsFile = false;
    m_lock.Release();
    return moved;
}

std::string CMeasurementJournal::AsideName() const {
    const std::string path = Path();
    const std::string stamp = LocalTimeStamp();
    std::string target = path + std::string(kDiscardedInfix) + stamp;
    // Suffixes run from -2 up to -999. If all are taken, the last name tried is returned anyway.
    for (int n = 2; Exists(target) && n < 1000; ++n) {
        target = path + std::string(kDiscardedInfix) + stamp + "-" + std::to_string(n);
    }
    return target;
}

std::string CMeasurementJournal::RenameAside(const std::string& wanted) const {
    const std::string path = Path();
    // A wanted name that already exists is never overwritten; a generated name is used instead.
    const std::string target = wanted.empty() || Exists(wanted) ? AsideName() : wanted;
    const bool moved = !path.empty() && std::rename(path.c_str(), target.c_str()) == 0;
    if (!moved) {
        return std::string();
    }
    // The folder is synced so the rename itself survives a power cut before the pruning runs.
    FolderSync::Sync(Folder());
    PruneAside(target);
    return target;
}

std::vector<std::string> CMeasurementJournal::AsideFiles() const {
    std::vector<std::string> files;
    const std::string folder = Folder();
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (dir == nullptr) {
        return files;
    }
    const std::string prefix = std::string(kFileName) + std::string(kDiscardedInfix);
    while (const dirent* entry = ::readdir(dir)) {
        // Only names beginning with "measurement.journal.discarded-" are collected, with the
        // folder prepended.
        if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix) {
            files.push_back(folder + entry->d_name);
        }
    }
    ::closedir(dir);
    // The names carry the time they were set aside: their order is the files' age.
    std::sort(files.begin(), files.end());
    return files;
}

// Kept aside files are bounded: the oldest go, never the one just set aside.
void CMeasurementJournal::PruneAside(const std::string& keep) const {
    std::vector<std::string> files = AsideFiles();
    // With 12 files and a limit of 10, k=0 and k=1 are unlinked and k=2 stops, since 10 > 10 is
    // false. If keep is among the first two, it survives, and 11 files remain.
    for (std::size_t k = 0; files.size() - k > kKeptAsideLimit; ++k) {
        if (files[k] != keep) {
            ::unlink(files[k].c_str());
        }
    }
}

// A file this program did not write (left by a crash, or by a newer program) is never emptied
// while it may hold something: it is set aside. One with nothing measured is simply replaced.
void CMeasurementJournal::SetAsideForeignJournal() const {
    Format::Contents contents;
    // An owned file, or no file at all, needs nothing set aside.
    if (m_ownsFile || !ReadExisting(contents)) {
        return;
    }
    const bool nothingInside =
        contents.status == Format::Status::kEmpty ||
        (contents.Readable() && contents.JumpCount() == 0 && contents.recordsAfterDamage == 0);
    if (!nothingInside) {
        RenameAside(std::string());
    }
}

void CMeasurementJournal::RestoreHeader(const Format::Header& header, CJumpResultIo& record) {
    record.Clear();
    record.startTime =
        CJumpResultIo::StartTime{header.startTime[0], header.startTime[1], header.startTime[2],
                                 header.startTime[3], header.startTime[4], header.startTime[5]};
    record.subjectNumber = header.subjectNumber;
    record.SetSubjectName(header.subjectName);
    record.bodyWeight = header.bodyWeight;
    record.trialNumber = header.trialNumber;
    // Only a nonzero plan reserves room, counted by jumps. The planned count and error that
    // ReserveTimes gives back are not used here.
    if (header.plannedJumps != 0) {
        std::uint32_t planned = 0;
        std::int32_t error = 0;
        record.ReserveTimes(CJumpResultIo::kMeasureByCount, header.plannedJumps, 0, 0, 0, 0,
                            planned, error);
    }
}

std::string CMeasurementJournal::StartTimeText(const Format::Header& header) {
    char text[32];
    const std::uint8_t* t = header.startTime;
    // Each byte prints as at least two digits, so a year byte of 5 shows as "05".
    std::snprintf(text, sizeof text, "%02u/%02u/%02u %02u:%02u:%02u", unsigned{t[0]},
                  unsigned{t[1]}, unsigned{t[2]}, unsigned{t[3]}, unsigned{t[4]}, unsigned{t[5]});
    return text;
}
