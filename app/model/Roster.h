#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A team's athletes in the order of their roster file. Numbers are unique.
class Roster {
public:
    struct Athlete {
        int32_t number = 0;
        std::string name;  // UTF-8
        float weight = 0.0f;
        std::string group;  // empty when the roster has no group column or the cell is empty
    };

    Roster() = default;
    explicit Roster(std::vector<Athlete> athletes) : m_athletes(std::move(athletes)) {}

    const std::vector<Athlete>& Athletes() const { return m_athletes; }
    bool Empty() const { return m_athletes.empty(); }
    // nullptr when the number is not on the roster.
    const Athlete* Find(int32_t number) const;
    // The athletes of one group in roster order; an empty group is everyone.
    Roster OfGroup(const std::string& group) const;
    // Each group named on the roster once, in the order of first appearance.
    std::vector<std::string> Groups() const;

private:
    std::vector<Athlete> m_athletes;
};
