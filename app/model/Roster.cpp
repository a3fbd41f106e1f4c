/*
 * Answers queries over the athlete list by linear scans in roster order: Find returns a pointer
 * into the list, OfGroup copies one group's members into a new roster, and Groups gathers the
 * distinct non-empty group names.
 */
#include "app/model/Roster.h"

#include <algorithm>

const Roster::Athlete* Roster::Find(int32_t number) const {
    const auto found = std::find_if(m_athletes.begin(), m_athletes.end(),
                                    [number](const Athlete& a) { return a.number == number; });
    return found == m_athletes.end() ? nullptr : &*found;
}

Roster Roster::OfGroup(const std::string& group) const {
    if (group.empty()) {
        // An empty group name returns a full copy of the roster, not the athletes whose group cell
        // is empty.
        return *this;
    }
    std::vector<Athlete> members;
    std::copy_if(m_athletes.begin(), m_athletes.end(), std::back_inserter(members),
                 [&group](const Athlete& a) { return a.group == group; });
    return Roster(std::move(members));
}

std::vector<std::string> Roster::Groups() const {
    std::vector<std::string> groups;
    for (const Athlete& athlete : m_athletes) {
        if (!athlete.group.empty() &&
            std::find(groups.begin(), groups.end(), athlete.group) == groups.end()) {
            groups.push_back(athlete.group);
        }
    }
    return groups;
}
