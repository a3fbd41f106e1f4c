#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"

// A jump series for mervaldo-sim's --script, and what it must yield: in fast mode the simulator's
// counter is 0 at the first STAR, so every edge time is the script's own offset.
class JumpScript {
public:
    struct Jump {
        uint32_t contactUs;
        uint32_t flightUs;
    };

    static constexpr uint32_t kStartUs = 100000;
    static constexpr uint32_t kLeadUs = 350000;

    static const std::vector<Jump>& Jumps() {
        static const std::vector<Jump> jumps = {
            {180000, 420000}, {200000, 450000}, {165000, 430000}, {210000, 400000},
            {190000, 460000}, {175000, 440000}, {205000, 410000}, {185000, 455000},
            {195000, 425000}, {170000, 435000},
        };
        return jumps;
    }

    static void Write(const std::string& path) {
        std::ofstream script(path);
        script << "# contact and flight of each jump, microseconds\n";
        script << "start " << kStartUs << "\nlead " << kLeadUs << "\n";
        for (const Jump& jump : Jumps()) {
            script << jump.contactUs << " " << jump.flightUs << "\n";
        }
    }

    // First take-off, lead landing, then take-off and landing of each jump.
    static std::vector<uint32_t> Edges(size_t jumps) {
        std::vector<uint32_t> edges{kStartUs, kStartUs + kLeadUs};
        for (size_t i = 0; i < jumps; ++i) {
            edges.push_back(edges.back() + Jumps()[i].contactUs);
            edges.push_back(edges.back() + Jumps()[i].flightUs);
        }
        return edges;
    }

    // The first `count` edges the whole script sends.
    static std::vector<uint32_t> FirstEdges(size_t count) {
        const std::vector<uint32_t> all = Edges(Jumps().size());
        return std::vector<uint32_t>(all.begin(), all.begin() + static_cast<long>(count));
    }

    // The data lines a result file of these edges holds.
    static std::vector<std::string> DataLines(const std::vector<uint32_t>& edges, float weight) {
        CJumpResultIo record;
        record.bodyWeight = weight;
        for (uint32_t edge : edges) {
            record.AddTime(edge);
        }
        std::vector<std::string> lines;
        for (uint32_t k = 1; k <= record.GetJumpCount(); ++k) {
            std::string line;
            int32_t error = 0;
            record.GetDataLine(k, line, error);
            lines.push_back(line);
        }
        return lines;
    }

    // The file's lines (CR LF cut off), as bytes.
    static std::vector<std::string> ReadLines(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        size_t begin = 0;
        for (size_t end = text.find("\r\n"); end != std::string::npos;
             end = text.find("\r\n", begin)) {
            lines.push_back(text.substr(begin, end - begin));
            begin = end + 2;
        }
        return lines;
    }

    static std::vector<std::string> LastLines(const std::string& path, size_t count) {
        const std::vector<std::string> lines = ReadLines(path);
        if (lines.size() < count) {
            return {};
        }
        return std::vector<std::string>(lines.end() - static_cast<long>(count), lines.end());
    }
};
