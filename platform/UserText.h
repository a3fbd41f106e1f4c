#pragma once

#include <atomic>
#include <string>

// The texts a person reads are written in Japanese where they are used. Another interface
// language reaches them through a translator the program installs at its start (the Qt programs
// back it with their compiled catalogue); without one every text is its own source, so the
// Japanese program is the same with or without this header. Header-only, so measurement/ uses it
// without linking platform/.
//
// UserText(context, source) translates at the place a text is shown; USER_TEXT_NOOP(context,
// source) marks a text kept in a table for the catalogue tools and leaves it as it is. Both
// take the same context, which groups the text in the catalogue. What goes into a file never
// passes through UserText: files are formats other readers rely on.
#define USER_TEXT_NOOP(context, source) source

using UserTextTranslator = std::string (*)(const char* context, const char* source);

namespace user_text_detail {
inline std::atomic<UserTextTranslator> translator{nullptr};
}

// Install once at start, before threads that show texts run; nullptr goes back to the sources.
inline void SetUserTextTranslator(UserTextTranslator translator) {
    user_text_detail::translator.store(translator, std::memory_order_release);
}

inline std::string UserText(const char* context, const char* source) {
    const UserTextTranslator translator =
        user_text_detail::translator.load(std::memory_order_acquire);
    return translator != nullptr ? translator(context, source) : std::string(source);
}
