/*
 * Settles which channel of a record to analyse and refuses when the answer is missing or
 * ambiguous. With a choice, ChooseChannel reads it as a number if it is made of digits, else as a
 * label; without one it goes by the look of the labels. Each successful path returns through
 * Checked, so a channel without samples is refused however it was picked. The other helpers
 * normalise labels for comparison and build the channel lists quoted in errors.
 */
#include "core/signal/signal_channel.h"

#include <array>

#include "core/base/text_safety.h"
#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

// Lead names, lower case, as the label's words run together ("ecgii", "leadv1" lose the prefix).
constexpr std::array<std::string_view, 20> kLeads = {
    "i",  "ii", "iii", "avr", "avl", "avf", "v1", "v2", "v3", "v4", "v5", "v6",
    "mli", "mlii", "mliii", "ml2", "mlv1", "mlv2", "mlv5", "cm5",
};

std::string Squeezed(std::string_view label) {
    std::string s;
    for (const char c : label)
        if (c != ' ' && c != '\t' && c != '-' && c != '_' && c != '.') s += Lower(c);
    return s;
}

std::string Labels(const SignalRecord& r, const std::vector<std::size_t>& which) {
    std::string out;
    for (const auto i : which) {
        if (!out.empty()) out += ", ";
        // Numbered from 1, so a user can pass the number shown straight back as the choice.
        out += std::to_string(i + 1) + " '" + SafeText(r.channels[i].label, 40) + "'";
    }
    return out;
}

std::vector<std::size_t> All(const SignalRecord& r) {
    std::vector<std::size_t> v(r.channels.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i;
    return v;
}

// Returns the index unchanged, so a caller can wrap its return value in it; the error carries the
// channel's number counted from 1.
std::size_t Checked(const SignalRecord& r, std::size_t i, const std::string& source) {
    if (r.channels[i].samples.empty()) {
        SignalProblem p;
        p.kind = SignalErrorKind::ChannelEmpty;
        p.file = source;
        p.count = i + 1;
        p.text = SafeText(r.channels[i].label, 40);
        throw SignalReadError(std::move(p));
    }
    return i;
}

}  // namespace

bool LooksLikeEcgLabel(std::string_view label) {
    std::string s = Squeezed(label);
    // Found anywhere in the label, while a lead name must be all that remains: "Lead V1" becomes
    // "leadv1", then "v1", and matches, but "V10" does not.
    if (s.find("ecg") != std::string::npos || s.find("ekg") != std::string::npos) return true;
    for (const std::string_view prefix : {"lead", "ableitung"})
        if (s.compare(0, prefix.size(), prefix) == 0) s.erase(0, prefix.size());
    for (const auto lead : kLeads)
        if (s == lead) return true;
    return false;
}

std::size_t ChooseChannel(const SignalRecord& r, std::optional<std::string_view> choice, const std::string& source) {
    SignalProblem p;
    p.file = source;
    if (choice) {
        const std::string_view c = TrimBlanks(*choice);
        // A blank choice starts as false and so goes on to the label search instead of being read
        // as number 0.
        bool digits = !c.empty();
        for (const char ch : c) digits = digits && ch >= '0' && ch <= '9';
        if (digits) {
            std::size_t n = 0;
            // Stops growing once above 100000, so a long run of digits cannot overflow: "99999999"
            // stays at 999999, which is then refused if the record has fewer channels.
            for (const char ch : c) n = n > 100000 ? n : n * 10 + static_cast<std::size_t>(ch - '0');
            // Refusing 0 here also keeps n - 1 below from wrapping round.
            if (n < 1 || n > r.channels.size()) {
                p.kind = SignalErrorKind::NoSuchChannel;
                p.value = static_cast<double>(n);
                p.count = r.channels.size();
                p.text = Labels(r, All(r));
                throw SignalReadError(std::move(p));
            }
            return Checked(r, n - 1, source);
        }
        // EqualsNoCase lowers its first text only: the choice is lowered here.
        std::string lowered(c);
        for (char& ch : lowered) ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        std::vector<std::size_t> named;
        for (std::size_t i = 0; i < r.channels.size(); ++i)
            if (EqualsNoCase(TrimBlanks(r.channels[i].label), lowered)) named.push_back(i);
        if (named.empty()) {
            p.kind = SignalErrorKind::ChannelNameNotFound;
            p.text = SafeText(c, 40);
            p.name = Labels(r, All(r));
            throw SignalReadError(std::move(p));
        }
        if (named.size() > 1) {
            p.kind = SignalErrorKind::SeveralEcgChannels;
            p.text = Labels(r, named);
            throw SignalReadError(std::move(p));
        }
        return Checked(r, named.front(), source);
    }
    std::vector<std::size_t> leads;
    for (std::size_t i = 0; i < r.channels.size(); ++i)
        if (LooksLikeEcgLabel(r.channels[i].label)) leads.push_back(i);
    if (leads.empty()) {
        // A record of one signal is that signal, whatever its label.
        if (r.channels.size() == 1) return Checked(r, 0, source);
        p.kind = SignalErrorKind::NoEcgChannel;
        p.text = Labels(r, All(r));
        throw SignalReadError(std::move(p));
    }
    // The first lead always matches itself, so only a second entry means a clash. Labels "II",
    // "V1" give one entry and channel 0; "ECG I", "ecg-i" both squeeze to "ecgi" and are refused.
    std::vector<std::size_t> same;
    for (const auto i : leads)
        if (Squeezed(r.channels[i].label) == Squeezed(r.channels[leads.front()].label)) same.push_back(i);
    if (same.size() > 1) {
        p.kind = SignalErrorKind::SeveralEcgChannels;
        p.text = Labels(r, same);
        throw SignalReadError(std::move(p));
    }
    return Checked(r, leads.front(), source);
}

}  // namespace kest
