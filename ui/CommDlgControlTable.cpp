#include "ui/CommDlgControlTable.h"

namespace {

using Kind = CommDlgControl::Kind;

// The separators "/", "～", "(" and ")" carry only a position; this is their size.
constexpr int kMarkWidth = 8;
constexpr int kMarkHeight = 8;

constexpr CommDlgControl Label(const char* text, int x, int y, int w, int h, bool hidden = false) {
    return {-1, Kind::kLabel, text, x, y, w, h, hidden};
}
constexpr CommDlgControl Mark(const char* text, int x, int y, bool hidden = false) {
    return {-1, Kind::kLabel, text, x, y, kMarkWidth, kMarkHeight, hidden};
}
constexpr CommDlgControl Edit(int id, int x, int y, int w, bool hidden = false) {
    return {id, Kind::kEdit, "", x, y, w, 14, hidden};
}
constexpr CommDlgControl Radio(int id, const char* text, int x, int y, int w, bool hidden = false) {
    return {id, Kind::kRadio, text, x, y, w, 10, hidden};
}
constexpr CommDlgControl Check(int id, const char* text, int x, int y, int w, bool hidden = false) {
    return {id, Kind::kCheckBox, text, x, y, w, 10, hidden};
}

// One graph row: check box, auto-scale / manual radios, lower ～ upper edits. The rows differ
// in their y positions by a pixel here and there; they are kept as given.
#define GRAPH_ROW(g, text, checkWidth, yCheck, yAuto, yManual, ySlash, yEdit, yTilde)    \
    Check(1045 + (g), text, 11, yCheck, checkWidth),                                     \
        Radio(1021 + 4 * (g), "オートスケール", 115, yAuto, 59), Mark("/", 175, ySlash), \
        Radio(1022 + 4 * (g), "マニュアル", 183, yManual, 46),                           \
        Edit(1023 + 4 * (g), 229, yEdit, 40), Mark("～", 271, yTilde),                   \
        Edit(1024 + 4 * (g), 283, yEdit, 40)

constexpr CommDlgControl kControls[] = {
    Label("Commポート：", 201, 7, 43, 8, true),
    {1000, Kind::kDropDownList, "", 147, 16, 185, 53, true},
    Label("被験者番号：", 19, 11, 45, 8),
    Edit(1001, 83, 7, 49),
    Label("被験者名：", 19, 25, 37, 8),
    Edit(1002, 83, 21, 114),
    Label("被験者体重(kg)：", 19, 39, 58, 8),
    Edit(1003, 83, 35, 49),
    Label("試技番号：", 19, 53, 37, 8),
    Edit(1004, 83, 49, 49),
    {-1, Kind::kGroupBox, "測定タイプ", 20, 71, 160, 44},
    Radio(1005, "測定回数：", 33, 84, 52),
    Edit(1007, 112, 81, 53),
    Radio(1006, "測定時間(sec)：", 33, 98, 68),
    Edit(1009, 112, 96, 53),
    GRAPH_ROW(0, "接地時間のグラフレンジ：", 94, 121, 120, 120, 121, 118, 121),
    GRAPH_ROW(1, "滞空時間のグラフレンジ：", 94, 136, 134, 135, 136, 133, 136),
    GRAPH_ROW(2, "接地滞空比のグラフレンジ：", 102, 151, 150, 150, 151, 148, 151),
    GRAPH_ROW(3, "跳躍高のグラフレンジ：", 86, 166, 165, 165, 165, 163, 166),
    GRAPH_ROW(4, "ＲＪ指数のグラフレンジ：", 89, 181, 180, 180, 181, 178, 182),
    GRAPH_ROW(5, "パワーのグラフレンジ：", 81, 196, 195, 195, 196, 193, 197),
    Check(1051, "現在値の表示：", 11, 211, 67),
    Label("フォントサイズ：", 115, 213, 46, 8),
    Edit(1052, 163, 211, 40),
    Check(1053, "一覧情報の表示：", 11, 228, 75),
    Radio(1054, "統計情報", 113, 228, 48),
    Mark("/", 164, 229),
    Radio(1055, "計測値情報", 172, 228, 56),
    Label("フォントサイズ：", 236, 228, 46, 8),
    Edit(1020, 284, 226, 40),
    {-1, Kind::kGroupBox, "", 168, 242, 160, 60},
    Label("一覧表示数：", 176, 252, 45, 8),
    Edit(1056, 224, 250, 40),
    Radio(1057, "昇順", 176, 269, 32),
    Mark("/", 213, 269),
    Radio(1058, "降順", 225, 269, 32),
    Check(1061, "ソート：", 176, 285, 38),
    {1059, Kind::kDropDownList, "", 218, 283, 97, 53},
    Check(1008, "スタートブザー", 137, 36, 59, true),
    Check(1010, "メトロノーム", 137, 50, 51, true),
    Label("リズム：", 117, 28, 23, 8, true),
    Edit(1011, 153, 26, 53, true),
    Mark("(", 213, 28, true),
    Radio(1012, "bpm", 223, 28, 29, true),
    Mark("/", 251, 29, true),
    Radio(1013, "Hz", 259, 28, 24, true),
    Mark(")", 287, 28, true),
    {-1, Kind::kGroupBox, "音の高さ", 115, 42, 101, 31, true},
    Radio(1014, "低", 123, 55, 24, true),
    Radio(1015, "中", 151, 55, 24, true),
    Radio(1016, "高", 179, 55, 24, true),
    {-1, Kind::kGroupBox, "継続時間", 231, 42, 101, 31, true},
    Radio(1017, "短", 239, 55, 24, true),
    Radio(1018, "中", 267, 55, 24, true),
    Radio(1019, "長", 295, 55, 24, true),
    {1, Kind::kButton, "OK", 207, 310, 50, 14, false, true},
    {2, Kind::kButton, "キャンセル", 259, 310, 50, 14},
};

#undef GRAPH_ROW

constexpr std::array<int, 4> kRadioGroups[] = {
    {1005, 1006, 0, 0}, {1021, 1022, 0, 0}, {1025, 1026, 0, 0},    {1029, 1030, 0, 0},
    {1033, 1034, 0, 0}, {1037, 1038, 0, 0}, {1041, 1042, 0, 0},    {1054, 1055, 0, 0},
    {1057, 1058, 0, 0}, {1012, 1013, 0, 0}, {1014, 1015, 1016, 0}, {1017, 1018, 1019, 0},
};

}  // namespace

std::span<const CommDlgControl> CommDlgControlTable::Controls() {
    return kControls;
}

std::span<const std::array<int, 4>> CommDlgControlTable::RadioGroups() {
    return kRadioGroups;
}

const CommDlgControl* CommDlgControlTable::Find(int id) {
    if (id < 0) {
        return nullptr;
    }
    for (const CommDlgControl& control : kControls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}
