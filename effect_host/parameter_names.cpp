/*
 * Gives each store index a full name by walking the group start and end markers in declaration
 * order, then turns command-line text back into an index. find tries the text as an index number
 * first, then as a full name, then as a tail after a '/'. Each lookup runs case-sensitive first
 * and falls back to any case only when that finds nothing. shortestName runs the same lookup on
 * ever longer tails of a name until one leads back to this index alone. Failures throw HostError
 * with a sentence for the user.
 */
#include "effect_host/parameter_names.h"

#include "effect_host/host_error.h"
#include "effect_host/number_text.h"
#include "effect_host/shown_text.h"

#include <algorithm>
#include <cctype>

namespace Brightloom::EffectHost {

namespace {

// The size check comes first because std::equal reads as many characters from b as a has; the
// unsigned char casts keep std::tolower defined for bytes above 127.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// True when `full` is `tail` or ends with "/" + tail.
bool endsWithName(const std::string& full, const std::string& tail, bool ignoreCase) {
    // Without this guard the substr offset below would wrap around.
    if (full.size() < tail.size())
        return false;
    const std::string end = full.substr(full.size() - tail.size());
    const bool same = ignoreCase ? sameIgnoringCase(end, tail) : end == tail;
    // "Margin/Top" ends with "Top" (a '/' comes before it) but not with "op" (a 'T' comes before
    // it).
    return same && (full.size() == tail.size() || full[full.size() - tail.size() - 1] == '/');
}

// Empty group names are skipped, so {"Margin", ""} with "Top" gives "Margin/Top", not
// "Margin//Top".
std::string joined(const std::vector<std::string>& path, const std::string& name) {
    std::string full;
    for (const std::string& part : path)
        if (!part.empty())
            full += part + "/";
    return full + name;
}

}  // namespace

// Slot 0, the effect's own layer, starts empty so no text finds it by name. Both vectors grow by
// one entry per store index, which keeps them aligned with the store.
ParameterNames::ParameterNames(const ParameterStore& store) : full_(1), groups_(1) {
    std::vector<std::string> open;  // names of the groups around the current parameter, outermost first
    for (int index = 1; index < store.count(); ++index) {
        const PF_ParamDef& def = store.at(index).declared;
        const std::string name = def.name;
        full_.emplace_back();
        groups_.emplace_back();
        if (def.param_type == PF_Param_GROUP_START) {
            // A group gets its full name in groups_ only, and full_ stays empty, so find never
            // returns a group's index.
            groups_.back() = joined(open, name);
            open.push_back(name);
        } else if (def.param_type == PF_Param_GROUP_END) {
            // A group end with no open group is ignored.
            if (!open.empty())
                open.pop_back();
        } else if (!name.empty()) {
            full_.back() = joined(open, name);
        }
    }
}

const std::string& ParameterNames::fullName(int index) const { return full_.at(std::size_t(index)); }

std::vector<int> ParameterNames::matches(const std::string& text) const {
    // "top" with parameters "Top" and "top" finds only "top" in the first pass. With only "Top"
    // present, the first pass finds nothing and the second pass finds it.
    for (const bool ignoreCase : {false, true}) {
        std::vector<int> exact;
        std::vector<int> tails;
        for (std::size_t index = 0; index < full_.size(); ++index) {
            const std::string& full = full_[index];
            if (full.empty())
                continue;
            if (ignoreCase ? sameIgnoringCase(full, text) : full == text)
                exact.push_back(int(index));
            else if (endsWithName(full, text, ignoreCase))
                tails.push_back(int(index));
        }
        // A full name wins over tails: "Amount" finds a parameter named so outside any group.
        if (!exact.empty())
            return exact;
        // Tails count only when no full name matched in the same pass.
        if (!tails.empty())
            return tails;
    }
    return {};
}

int ParameterNames::find(const std::string& text) const {
    // Any text that reads as an integer is an index, even one too large for 64 bits, so a
    // parameter whose name is all digits can only be reached by its index or a longer name.
    const IntegerRead number = readInteger(text);
    if (number.status != NumberText::NotANumber) {
        // Index 0 is accepted. The highest index is one below the number of entries.
        if (number.status == NumberText::OutOfRange || number.value < 0 || number.value >= std::int64_t(full_.size()))
            throw HostError("the effect has no parameter " + shownText(text) + " (its parameters are 0 to " +
                            std::to_string(full_.size() - 1) + ")");
        return int(number.value);
    }
    const std::vector<int> found = matches(text);
    if (found.size() == 1)
        return found.front();
    if (found.size() > 1) {
        std::string choices;
        // Three matches read "A/Top (2), B/Top (5) and C/Top (8)".
        for (std::size_t i = 0; i < found.size(); ++i)
            choices += (i == 0                  ? ""
                        : i + 1 == found.size() ? " and "
                                                : ", ") +
                       full_[std::size_t(found[i])] + " (" + std::to_string(found[i]) + ")";
        throw HostError("'" + shownText(text) + "' names more than one parameter: " + choices +
                        "; write it with its group, as '" + full_[std::size_t(found.front())] + "', or by its index");
    }
    // Only checked once no parameter matched, and always ignoring case.
    for (std::size_t index = 0; index < groups_.size(); ++index)
        if (!groups_[index].empty() && endsWithName(groups_[index], text, true))
            throw HostError("'" + shownText(text) + "' is a group, not a parameter; give one of its parameters, as '" +
                            groups_[index] + "/<name>' (effect_host info lists them)");
    throw HostError("the effect has no parameter named '" + shownText(text) + "' (effect_host info lists the names)");
}

std::string ParameterNames::shortestName(int index) const {
    const std::string& full = fullName(index);
    // Starts at the last '/' and moves left, so for "Outer/Inner/Top" it tries "Top", then
    // "Inner/Top". At slash 0, slash - 1 would wrap to npos and rfind would restart at the end,
    // hence the break below.
    for (std::size_t slash = full.rfind('/'); slash != std::string::npos; slash = full.rfind('/', slash - 1)) {
        const std::string tail = full.substr(slash + 1);
        const std::vector<int> found = matches(tail);
        // A tail counts only if it finds this parameter and no other.
        if (found.size() == 1 && found.front() == index)
            return tail;
        if (slash == 0)
            break;
    }
    // Falls back to the full name. The result is empty when two parameters share it.
    const std::vector<int> found = matches(full);
    return found.size() == 1 && found.front() == index ? full : std::string();
}

std::string ParameterNames::label(int index) const {
    const std::string name = shortestName(index);
    return name.empty() ? "parameter " + std::to_string(index) : name;
}

}  // namespace Brightloom::EffectHost
