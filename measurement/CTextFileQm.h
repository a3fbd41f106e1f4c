#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "measurement/IFileNotice.h"
#include "measurement/TextFileErrors.h"
#include "platform/FileReplacement.h"

// Line-oriented text file that begins with a version line ("#V1.00.01") and may hold comment
// lines. Base of the result file and the settings file.
//
// Lines are UTF-8 in memory and CP932 on disk, converted line by line (TextFileLineText).
// Every line is written with CR LF; a read line ends at LF, a CR just before it is dropped.
//
// Failures return false with a code: the negative codes of TextFileErrors, or a positive system
// error number (errno) when the file system fails under a read, a write or a rewind, or EILSEQ
// when a line to write has a character without a CP932 form. File-system failures are also shown
// through the file notice.
//
// Reading: only regular files open (a FIFO, a device or a directory fails at once, never blocks),
// and a line longer than kMaxLineBytes fails the read with -1013, so no input grows memory
// without bound.
//
// Writing a regular file (or a new name) goes to a temporary file beside it, buffered; Close
// flushes it, syncs it to the disk and renames it over the name. Any failure on the way (a full
// disk, an I/O error, a failing sync or close) leaves the previous file of that name untouched;
// Discard gives a save up the same way. A device or a FIFO is written in place, line by line.
//
// Sharing: a file open for reading holds a shared flock; a save holds an exclusive one on the
// file it is going to replace, so readers admit readers and a save admits nobody, and a save is
// refused untouched while someone else reads or saves that file.
class CTextFileQm : public TextFileErrors {
public:
    // Receives whole lines (UTF-8, ending in "\n") for the output redirect and the log sink.
    class ITextWriter {
    public:
        virtual ~ITextWriter() = default;
        virtual bool WriteText(std::string_view text) = 0;
    };

    static constexpr int32_t kOpenRead = 1;
    static constexpr int32_t kOpenWrite = 0;  // any value but 1 opens for writing

    // The longest line a read accepts, line end excluded. Far beyond any line of the result or
    // settings file (a result data line is under 200 bytes).
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    static constexpr uint32_t kDefaultMajor = 1;
    static constexpr uint32_t kDefaultMinor = 0;
    static constexpr uint32_t kDefaultPatch = 1;
    static constexpr int32_t kDefaultCommentLineLimit = 50;
    static constexpr char kDefaultCommentChar = '!';

    CTextFileQm();
    ~CTextFileQm();
    CTextFileQm(const CTextFileQm&) = delete;
    CTextFileQm& operator=(const CTextFileQm&) = delete;

    bool SetVersion(uint32_t major, uint32_t minor, uint32_t patch, int32_t& error);
    bool Open(const std::string& fileName, int32_t openMode, int32_t& error);
    // Opens bytes held in memory for reading, read exactly as a file of those bytes: parsing
    // without a file (the settings fuzz target). fileName only names them in messages.
    bool OpenBytes(std::string bytes, const std::string& fileName, int32_t& error);
    // Ends reading or writing. A file open for writing is completed: its buffered lines flushed,
    // synced, and the file put in place of the name, unless a write had failed, in which case it
    // is discarded. Failures only reach the file notice; Close(error) reports them.
    void Close();
    // Close that reports: false with a system error number when the written file could not be
    // completed (the previous file of the name is then kept), or with the code of an earlier
    // failed write.
    bool Close(int32_t& error);
    // Closes without completing a file open for writing: the name keeps its previous file.
    void Discard();
    bool AccessHandle(int32_t& error);
    bool ReadVersion(int32_t& error);
    bool WriteVersion(int32_t& error);
    bool Read(std::string& line, int32_t& error);
    bool Write(const std::string& text, int32_t& error);
    bool WriteLog(const std::string& className, const std::string& operationName,
                  const std::string& text);

    // Closes the file and restores version 1.00.01, open mode 0, comment character "!", comment
    // line limit 50 and no output redirect. The log sink and the file notice stay.
    void RestoreTextFileDefaults();

    uint32_t GetMajorVersion() const { return m_majorVersion; }
    uint32_t GetMinorVersion() const { return m_minorVersion; }
    uint32_t GetPatchVersion() const { return m_patchVersion; }
    int32_t GetOpenMode() const { return m_openMode; }
    bool IsOpen() const { return m_fd >= 0 || m_readsMemory; }
    const std::string& GetFileName() const { return m_fileName; }
    // The system error number of the last failed Open (ENOENT: no such file), 0 after a success
    // or a failure that was not the file system's.
    int GetOpenSystemError() const { return m_openSystemError; }

    int32_t GetCommentLineLimit() const { return m_commentLineLimit; }
    void SetCommentLineLimit(int32_t limit) { m_commentLineLimit = limit; }  // negative: none
    char GetCommentChar() const { return m_commentChar; }
    void SetCommentChar(char commentChar) { m_commentChar = commentChar; }

    void SetOutputRedirect(ITextWriter* redirect) { m_outputRedirect = redirect; }
    ITextWriter* GetOutputRedirect() const { return m_outputRedirect; }
    void SetLogSink(ITextWriter* sink) { m_logSink = sink; }
    ITextWriter* GetLogSink() const { return m_logSink; }

    // Notice for this object; nullptr falls back to the process-wide one.
    void SetFileNotice(IFileNotice* notice) { m_fileNotice = notice; }
    IFileNotice* GetFileNotice() const { return m_fileNotice; }
    // The system calls that complete a written file. A disk reports a failed write-back only at
    // the sync or the close, which no healthy local file system does on demand; tests replace
    // them to prove that such a failure keeps the previous file. nullptr: fsync and close.
    using CompletionCalls = FileReplacement::CompletionCalls;
    void SetCompletionCalls(const CompletionCalls* calls) { m_completionCalls = calls; }

    // Process-wide notice; nullptr restores the built-in one that prints to stderr.
    static void SetDefaultFileNotice(IFileNotice* notice);

private:
    enum class LineResult { kLine, kEndOfFile, kFailed };
    enum class ReadResult { kData, kEndOfFile, kFailed };

    static int OpenForReading(const std::string& fileName, off_t& size);
    bool OpenForWriting(const std::string& fileName);
    bool OpenInPlace(const std::string& fileName);
    bool CreateReplacement(const std::string& target, const struct stat* previous);
    bool FlushWrites(int32_t& error);
    bool CompleteReplacement(int32_t& error);
    void ReleaseWriteFiles(bool removeTemporary);
    LineResult ReadRawLine(std::string& line, int32_t& error);
    ReadResult FillReadBuffer(int32_t& error);
    bool WriteLine(const std::string& text, const char* operationName, int32_t& error);
    bool WriteRaw(std::string_view bytes, int32_t& error);
    bool WriteFailed(const char* operationName, int32_t code, int32_t& error);
    bool DropReadAhead(int32_t& error);
    bool Rewind(const char* operationName, int32_t& error);
    bool Fail(const char* operationName, int32_t code, int32_t& error);
    void NotifyFileFailure(const char* text);
    void ResetFields();

    int m_fd = -1;
    int32_t m_openMode = 0;
    uint32_t m_majorVersion = kDefaultMajor;
    uint32_t m_minorVersion = kDefaultMinor;
    uint32_t m_patchVersion = kDefaultPatch;
    int32_t m_commentLineLimit = kDefaultCommentLineLimit;
    char m_commentChar = kDefaultCommentChar;
    ITextWriter* m_outputRedirect = nullptr;
    ITextWriter* m_logSink = nullptr;

    IFileNotice* m_fileNotice = nullptr;
    const CompletionCalls* m_completionCalls = nullptr;
    std::string m_fileName;
    std::string m_readBuffer;
    std::string m_rawLine;  // kept between reads for its storage
    std::size_t m_readPos = 0;
    // The file's size when it was opened and the bytes read since the start: a read that comes
    // short of what it asked for, just at that size, stands for the read that would find the
    // end, so a small file is read in one read. Cleared once the end was told to a reader.
    off_t m_sizeAtOpen = 0;
    off_t m_bytesRead = 0;
    bool m_endReached = false;
    // Nothing read or written since the open: the file is at its start, no rewind is needed.
    bool m_atStart = false;
    bool m_readsMemory = false;  // m_readBuffer holds the whole input (OpenBytes)
    int m_openSystemError = 0;

    // Writing through a temporary file: the name it replaces, the temporary file's name, the
    // lock held on the previous file (-1 without one), the lines not yet written and the code
    // of the first failed write (0 while none).
    std::string m_targetName;
    std::string m_temporaryName;
    int m_lockFd = -1;
    std::string m_writeBuffer;
    int32_t m_writeError = 0;
};
