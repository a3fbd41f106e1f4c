// Arbitrary bytes as a roster file: encoding detection, the CSV split and every check. No crash,
// no leak; a roster is taken only when no problem was reported, and then every athlete in it
// passes the checks and no number comes twice.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "app/model/RosterReader.h"
#include "app/model/SubjectFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Roster roster;
    std::string message;
    const bool taken = RosterReader::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), roster, message);
    if (taken != message.empty() || (!taken && !roster.Empty())) {
        std::abort();
    }
    std::set<int32_t> numbers;
    for (const Roster::Athlete& athlete : roster.Athletes()) {
        if (!SubjectFields::CheckNumber(athlete.number).empty() ||
            !SubjectFields::CheckName(athlete.name).empty() ||
            !SubjectFields::CheckWeight(athlete.weight).empty() ||
            !numbers.insert(athlete.number).second) {
            std::abort();
        }
    }
    return 0;
}
