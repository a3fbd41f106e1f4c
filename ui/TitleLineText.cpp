#include "ui/TitleLineText.h"

#include "app/model/CSaltaroQmDoc.h"

// A trial on screen (measured, loaded or restored) is titled with its own subject, whatever the
// conditions say since; without one, and from the start of a measurement (which copies the
// conditions' subject into the record), the title is the conditions' subject. A team session
// puts the athlete in turn into the conditions, and its title is always theirs.
std::string ViewTitleLineText(const CSaltaroQmDoc& document) {
    const CJumpResultIo& record = document.record;
    if (!document.sessionOpen && (record.GetJumpCount() > 0 || record.IsReadFromFile())) {
        return TitleLineText(record.subjectNumber, record.GetSubjectName(), record.bodyWeight,
                             record.trialNumber);
    }
    const SaltaroSettings& s = document.settings;
    return TitleLineText(s.subjectNumber, s.subjectName, s.subjectWeight, s.trialNumber);
}
