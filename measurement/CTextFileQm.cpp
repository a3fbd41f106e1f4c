#include "measurement/CTextFileQm.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "measurement/TextFileLineText.h"
#include "platform/FileReplacement.h"

namespace {

constexpr const char* kClassName = "CTextFileQm";
constexpr std::size_t kReadChunk = 64 * 1024;
// Lines are collected up to this many bytes before they go to the file in one write.
constexpr std::size_t kWriteChunk = 64 * 1024;

class StderrFileNotice : public IFileNotice {
public:
    void ShowFileFailure(const std::string& fileName, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", fileName.c_str(), text.c_str());
    }
};

StderrFileNotice g_stderrNotice;
std::atomic<IFileNotice*> g_defaultNotice{nullptr};

int LastSystemError() {
    return errno != 0 ? errno : EIO;
}

}  // namespace

CTextFileQm::CTextFileQm() = default;

CTextFileQm::~CTextFileQm() {
    Close();
    ResetFields();
}

void CTextFileQm::ResetFields() {
    m_majorVersion = kDefaultMajor;
    m_minorVersion = kDefaultMinor;
    m_patchVersion = kDefaultPatch;
    m_commentLineLimit = kDefaultCommentLineLimit;
    m_commentChar = kDefaultCommentChar;
    m_outputRedirect = nullptr;
}

void CTextFileQm::RestoreTextFileDefaults() {
    Close();
    ResetFields();
}

bool CTextFileQm::SetVersion(uint32_t major, uint32_t minor, uint32_t patch, int32_t& error) {
    if (major == 0 || patch == 0) {
        return Fail("SetVersion", kErrorInvalidVersion, error);
    }
    m_majorVersion = major;
    m_minorVersion = minor;
    m_patchVersion = patch;
    return true;
}

bool CTextFileQm::Open(const std::string& fileName, int32_t openMode, int32_t& error) {
    if (fileName.empty()) {
        return Fail("Open", kErrorNoFileName, error);
    }
    if (IsOpen()) {
        return Fail("Open", kErrorAlreadyOpen, error);
    }
    m_openSystemError = 0;
    const bool forReading = openMode == kOpenRead;
    off_t size = 0;
    if (forReading) {
        m_fd = OpenForReading(fileName, size);
    } else {
        OpenForWriting(fileName);
    }
    if (m_fd < 0) {
        m_openSystemError = LastSystemError();
        return Fail("Open", forReading ? kErrorOpenForRead : kErrorOpenForWrite, error);
    }
    m_writeError = 0;
    m_writeBuffer.clear();
    m_openMode = openMode;
    m_fileName = fileName;
    m_readBuffer.clear();
    m_readPos = 0;
    m_sizeAtOpen = size;
    m_bytesRead = 0;
    m_endReached = false;
    m_atStart = forReading;
    return true;
}

bool CTextFileQm::OpenBytes(std::string bytes, const std::string& fileName, int32_t& error) {
    if (IsOpen()) {
        return Fail("Open", kErrorAlreadyOpen, error);
    }
    m_openSystemError = 0;
    m_writeError = 0;
    m_writeBuffer.clear();
    m_openMode = kOpenRead;
    m_fileName = fileName;
    m_readBuffer = std::move(bytes);
    m_readPos = 0;
    m_readsMemory = true;
    return true;
}

// Readers share the file with readers. Opened without blocking, so that a FIFO without a writer
// is refused at once instead of waiting for one; only regular files are read, and their reads
// do not heed the flag (FillReadBuffer clears it for a file system that does).
int CTextFileQm::OpenForReading(const std::string& fileName, off_t& size) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int systemError = LastSystemError();
        ::close(fd);
        errno = systemError;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    size = info.st_size;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        const int systemError = LastSystemError();
        ::close(fd);
        errno = systemError;
        return -1;
    }
    return fd;
}

// A regular file (or a name not yet taken) is written to a temporary file beside it, which
// replaces it only when complete. The previous file is opened for writing and locked first, so
// that a file this user may not write, or one that someone else reads or saves, is refused
// untouched, as a direct write would be. A symbolic link is followed: the file it points to is
// replaced, the link stays.
bool CTextFileQm::OpenForWriting(const std::string& fileName) {
    const std::string target = FileReplacement::ResolvedTarget(fileName);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        return CreateReplacement(target, nullptr);
    }
    if (!S_ISREG(info.st_mode)) {
        return OpenInPlace(target);
    }
    m_lockFd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int systemError = LastSystemError();
        ReleaseWriteFiles(false);
        errno = systemError;
        return false;
    }
    return CreateReplacement(target, &info);
}

// Devices and FIFOs have nothing to replace: their lines go straight to them.
bool CTextFileQm::OpenInPlace(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int systemError = LastSystemError();
        ::close(fd);
        errno = systemError;
        return false;
    }
    m_fd = fd;
    return true;
}

bool CTextFileQm::CreateReplacement(const std::string& target, const struct stat* previous) {
    std::string name;
    const int fd = FileReplacement::CreateTemporary(target, previous, name);
    if (fd < 0) {
        const int systemError = LastSystemError();
        ReleaseWriteFiles(false);
        errno = systemError;
        return false;
    }
    m_fd = fd;
    m_temporaryName = name;
    m_targetName = target;
    return true;
}

void CTextFileQm::Close() {
    int32_t ignored = 0;
    Close(ignored);
}

bool CTextFileQm::Close(int32_t& error) {
    bool completed = true;
    if (m_fd >= 0 && m_openMode != kOpenRead) {
        if (m_writeError != 0) {
            error = m_writeError;
            completed = false;
            Discard();
        } else {
            completed = CompleteReplacement(error);
        }
    }
    Discard();
    return completed;
}

void CTextFileQm::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_readsMemory = false;
    ReleaseWriteFiles(true);
    m_openMode = 0;
    m_fileName.clear();
    m_readBuffer.clear();
    m_readPos = 0;
    m_sizeAtOpen = 0;
    m_bytesRead = 0;
    m_endReached = false;
    m_atStart = false;
    m_writeBuffer.clear();
    m_writeError = 0;
}

void CTextFileQm::ReleaseWriteFiles(bool removeTemporary) {
    if (removeTemporary && !m_temporaryName.empty()) {
        ::unlink(m_temporaryName.c_str());
    }
    m_temporaryName.clear();
    m_targetName.clear();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
    m_lockFd = -1;
}

// Flush, sync, close, rename: the name shows either its previous file or the complete new one.
// The lock on the previous file is held until the new one stands in its place.
bool CTextFileQm::CompleteReplacement(int32_t& error) {
    if (!FlushWrites(error)) {
        return WriteFailed("Close", error, error);
    }
    if (m_temporaryName.empty()) {
        return true;  // written in place
    }
    const int fd = m_fd;
    m_fd = -1;
    const int systemError =
        FileReplacement::Complete(fd, m_temporaryName, m_targetName, m_completionCalls);
    m_temporaryName.clear();
    if (systemError != 0) {
        NotifyFileFailure(GetFileFailureText(systemError));
        return Fail("Close", systemError, error);
    }
    return true;
}

bool CTextFileQm::AccessHandle(int32_t& error) {
    if (!IsOpen()) {
        return Fail("AccessHandle", kErrorNotOpen, error);
    }
    return Rewind("AccessHandle", error);
}

bool CTextFileQm::Rewind(const char* operationName, int32_t& error) {
    if (m_readsMemory) {
        m_readPos = 0;
        return true;
    }
    if (!FlushWrites(error)) {
        return WriteFailed(operationName, error, error);
    }
    m_readBuffer.clear();
    m_readPos = 0;
    if (m_atStart) {
        return true;
    }
    if (::lseek(m_fd, 0, SEEK_SET) < 0) {
        const int systemError = LastSystemError();
        NotifyFileFailure(GetFileFailureText(systemError));
        return Fail(operationName, systemError, error);
    }
    m_bytesRead = 0;
    m_endReached = false;
    return true;
}

bool CTextFileQm::ReadVersion(int32_t& error) {
    if (!IsOpen()) {
        return Fail("ReadVersion", kErrorNotOpen, error);
    }
    if (!Rewind("ReadVersion", error)) {
        return false;
    }
    std::string line;
    if (ReadRawLine(line, error) == LineResult::kFailed) {
        return Fail("ReadVersion", error, error);
    }
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    if (!TextFileLineText::ParseVersionLine(line, major, minor, patch)) {
        return Fail("ReadVersion", kErrorVersionFormat, error);
    }
    return SetVersion(major, minor, patch, error);
}

bool CTextFileQm::WriteVersion(int32_t& error) {
    if (m_outputRedirect == nullptr) {
        if (!IsOpen()) {
            return Fail("WriteVersion", kErrorNotOpen, error);
        }
        if (m_openMode == kOpenRead) {
            return Fail("WriteVersion", kErrorOpenedForRead, error);
        }
        if (!Rewind("WriteVersion", error)) {
            return false;
        }
    }
    // Printed signed, so that any version a file gave is written back the same.
    char line[48];
    std::snprintf(line, sizeof(line), "#V%d.%02d.%02d", static_cast<int32_t>(m_majorVersion),
                  static_cast<int32_t>(m_minorVersion), static_cast<int32_t>(m_patchVersion));
    return WriteLine(line, "WriteVersion", error);
}

bool CTextFileQm::Read(std::string& line, int32_t& error) {
    if (!IsOpen()) {
        return Fail("Read", kErrorNotOpen, error);
    }
    std::string& current = m_rawLine;
    current.assign(1, m_commentChar);
    for (int32_t i = 0; current.empty() || current[0] == m_commentChar; ++i) {
        const LineResult result = ReadRawLine(current, error);
        if (result == LineResult::kFailed) {
            return Fail("Read", error, error);
        }
        // Past the end every further line would be empty, up to the limit: the end answers as
        // the limit does, at once (and also where there is no limit, instead of never).
        if (result == LineResult::kEndOfFile ||
            (m_commentLineLimit >= 0 && m_commentLineLimit < i)) {
            return Fail("Read", kErrorCommentLimit, error);
        }
    }
    TextFileLineText::ToUtf8(current, line);
    return true;
}

bool CTextFileQm::Write(const std::string& text, int32_t& error) {
    if (m_outputRedirect == nullptr) {
        if (!IsOpen()) {
            return Fail("Write", kErrorNotOpen, error);
        }
        if (m_openMode == kOpenRead) {
            return Fail("Write", kErrorOpenedForRead, error);
        }
    }
    return WriteLine(text, "Write", error);
}

bool CTextFileQm::WriteLine(const std::string& text, const char* operationName, int32_t& error) {
    if (m_outputRedirect != nullptr) {
        if (!m_outputRedirect->WriteText(text + "\n")) {
            return Fail(operationName, EIO, error);
        }
        return true;
    }
    if (!DropReadAhead(error)) {
        return WriteFailed(operationName, error, error);
    }
    if (!TextFileLineText::AppendFileLine(text, m_writeBuffer)) {
        // Only this line is refused; the caller decides whether the file is still wanted.
        NotifyFileFailure(kUnencodableText);
        return Fail(operationName, EILSEQ, error);
    }
    // Devices and FIFOs get each line at once, so that a failure belongs to the very line.
    if (m_temporaryName.empty() || m_writeBuffer.size() >= kWriteChunk) {
        if (!FlushWrites(error)) {
            return WriteFailed(operationName, error, error);
        }
    }
    return true;
}

// A failed write spoils the whole file: it is discarded at Close instead of replacing the old
// one. A device keeps taking lines, as it did before.
bool CTextFileQm::WriteFailed(const char* operationName, int32_t code, int32_t& error) {
    if (!m_temporaryName.empty() && m_writeError == 0) {
        m_writeError = code;
    }
    return Fail(operationName, code, error);
}

bool CTextFileQm::FlushWrites(int32_t& error) {
    if (m_writeBuffer.empty()) {
        return true;
    }
    const bool written = WriteRaw(m_writeBuffer, error);
    m_writeBuffer.clear();
    return written;
}

// Lines read ahead into the buffer were not consumed: the next write belongs where the last
// consumed line ended.
bool CTextFileQm::DropReadAhead(int32_t& error) {
    const std::size_t unread = m_readBuffer.size() - m_readPos;
    m_readBuffer.clear();
    m_readPos = 0;
    if (unread != 0 && ::lseek(m_fd, -static_cast<off_t>(unread), SEEK_CUR) < 0) {
        error = LastSystemError();
        NotifyFileFailure(GetFileFailureText(error));
        return false;
    }
    return true;
}

bool CTextFileQm::WriteRaw(std::string_view bytes, int32_t& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error = written == 0 ? ENOSPC : LastSystemError();
            NotifyFileFailure(kDiskFullText);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

CTextFileQm::LineResult CTextFileQm::ReadRawLine(std::string& line, int32_t& error) {
    line.clear();
    bool readAny = false;
    // Lines written but not yet flushed belong before whatever is read now.
    if (!m_writeBuffer.empty() && !FlushWrites(error)) {
        return LineResult::kFailed;
    }
    for (;;) {
        if (m_readPos == m_readBuffer.size()) {
            const ReadResult filled = FillReadBuffer(error);
            if (filled == ReadResult::kFailed) {
                return LineResult::kFailed;
            }
            if (filled == ReadResult::kEndOfFile) {
                if (line.size() > kMaxLineBytes) {
                    error = kErrorLineTooLong;
                    return LineResult::kFailed;
                }
                if (readAny) {
                    return LineResult::kLine;
                }
                m_endReached = false;  // the end is told once; a later read looks again
                return LineResult::kEndOfFile;
            }
        }
        const std::size_t end = m_readBuffer.find('\n', m_readPos);
        const std::size_t stop = end == std::string::npos ? m_readBuffer.size() : end;
        // One byte over the limit is allowed for the CR of a CR LF line end.
        if (line.size() + (stop - m_readPos) > kMaxLineBytes + 1) {
            error = kErrorLineTooLong;
            m_readPos = stop;
            return LineResult::kFailed;
        }
        line.append(m_readBuffer, m_readPos, stop - m_readPos);
        readAny = true;
        if (end != std::string::npos) {
            m_readPos = end + 1;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.size() > kMaxLineBytes) {
                error = kErrorLineTooLong;
                return LineResult::kFailed;
            }
            return LineResult::kLine;
        }
        m_readPos = m_readBuffer.size();
    }
}

CTextFileQm::ReadResult CTextFileQm::FillReadBuffer(int32_t& error) {
    if (m_readsMemory) {
        return ReadResult::kEndOfFile;  // the whole input is in the buffer
    }
    m_readPos = 0;
    if (m_endReached) {
        m_readBuffer.clear();
        return ReadResult::kEndOfFile;
    }
    m_atStart = false;
    // The rest of the file as large as it was at the open, and one byte more to see its end.
    std::size_t wanted = kReadChunk;
    if (m_bytesRead < m_sizeAtOpen) {
        wanted = static_cast<std::size_t>(
            std::min<off_t>(m_sizeAtOpen - m_bytesRead + 1, static_cast<off_t>(kReadChunk)));
    }
    // Only what grows beyond the last read is zero-filled.
    m_readBuffer.resize(wanted);
    ssize_t count = 0;
    bool madeBlocking = false;
    for (;;) {
        count = ::read(m_fd, m_readBuffer.data(), wanted);
        if (count >= 0) {
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN && !madeBlocking && ::fcntl(m_fd, F_SETFL, 0) == 0) {
            madeBlocking = true;
            continue;
        }
        break;
    }
    if (count < 0) {
        error = LastSystemError();
        m_readBuffer.clear();
        NotifyFileFailure(GetFileFailureText(error));
        return ReadResult::kFailed;
    }
    m_readBuffer.resize(static_cast<std::size_t>(count));
    m_bytesRead += count;
    // A regular file reads short only at its end (or where it fails, which the size tells).
    m_endReached = count == 0 || (static_cast<std::size_t>(count) < wanted &&
                                  m_bytesRead == m_sizeAtOpen);
    return count == 0 ? ReadResult::kEndOfFile : ReadResult::kData;
}

bool CTextFileQm::WriteLog(const std::string& className, const std::string& operationName,
                           const std::string& text) {
    if (m_logSink == nullptr) {
        return false;
    }
    m_logSink->WriteText(className + "[" + operationName + "]：" + text + "\n");
    return true;
}

bool CTextFileQm::Fail(const char* operationName, int32_t code, int32_t& error) {
    error = code;
    std::string text;
    GetErrorText(code, text);
    WriteLog(kClassName, operationName, text);
    return false;
}

void CTextFileQm::NotifyFileFailure(const char* text) {
    IFileNotice* notice = m_fileNotice != nullptr ? m_fileNotice : g_defaultNotice.load();
    (notice != nullptr ? notice : &g_stderrNotice)->ShowFileFailure(m_fileName, text);
}

void CTextFileQm::SetDefaultFileNotice(IFileNotice* notice) {
    g_defaultNotice.store(notice);
}
