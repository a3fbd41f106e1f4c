#include "measurement/CTextFileQm.h"

CTextFileQm::CTextFileQm() = default;
CTextFileQm::~CTextFileQm() {
    Close();
}

bool CTextFileQm::SetVersion(uint32_t, uint32_t, uint32_t, int32_t& error) {
    error = 0;
    return true;
}
bool CTextFileQm::Open(const std::string&, int32_t, int32_t& error) {
    error = kErrorOpenForRead;
    return false;
}
void CTextFileQm::Close() {}
bool CTextFileQm::AccessHandle(int32_t& error) {
    error = kErrorNotOpen;
    return false;
}
bool CTextFileQm::ReadVersion(int32_t& error) {
    error = kErrorNotOpen;
    return false;
}
bool CTextFileQm::WriteVersion(int32_t& error) {
    error = kErrorNotOpen;
    return false;
}
bool CTextFileQm::Read(std::string&, int32_t& error) {
    error = kErrorNotOpen;
    return false;
}
bool CTextFileQm::Write(const std::string&, int32_t& error) {
    error = kErrorNotOpen;
    return false;
}
bool CTextFileQm::WriteLog(const std::string&, const std::string&, const std::string&) {
    return false;
}
bool CTextFileQm::GetErrorText(int32_t, std::string&) {
    return false;
}
void CTextFileQm::RestoreTextFileDefaults() {}
void CTextFileQm::SetDefaultFileNotice(IFileNotice*) {}
