/*
 * Turns the structured problems and notes of signal reading into English. SignalReadError builds
 * its what() text once, on construction, through SignalProblemMessage, which puts the place before
 * the sentence from SignalProblemText and, where known, the file that named the failing one after
 * it. The numeric and text fields are shared between kinds and change meaning with them, so code
 * that fills a problem or note must agree with the case that prints it.
 */
#include "core/signal/signal_messages.h"

#include <charconv>
#include <cstring>

namespace kest {

namespace {

std::string N(std::uint64_t n) { return std::to_string(n); }

// Gives the fewest digits that read back as the same double, independent of locale: 250.0 becomes
// "250", but 100000.0 becomes "1e+05", the shorter form. The 32 characters are enough for any
// double, and to_chars writes no terminating zero, so the end comes from r.ptr.
std::string Shortest(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Adds the quotes and changes nothing inside them; ChooseChannel, for one, passes labels through
// SafeText before they get here.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Field 0 means that no single field is to blame. The leading blank belongs to the result, so
// callers join it without a separator.
std::string FieldText(std::size_t field) { return field == 0 ? std::string() : " (field " + N(field) + ")"; }

std::string SystemError(int e) { return e == 0 ? std::string() : std::string(": ") + std::strerror(e); }

}  // namespace

// The base class is initialised before problem_, so the message is built while the problem is
// still whole; only then is it moved into the member.
SignalReadError::SignalReadError(SignalProblem problem)
    : std::runtime_error(SignalProblemMessage(problem)), problem_(std::move(problem)) {}

std::string_view SignalFormatText(SignalFormat format) {
    // There is no default, so a compiler that warns about unhandled enum values can point to a
    // format added later. Wfdb leaves the switch and shares the final return.
    switch (format) {
        case SignalFormat::Ishne: return "ishne";
        case SignalFormat::Edf: return "edf";
        case SignalFormat::EdfPlus: return "edf+";
        case SignalFormat::Bdf: return "bdf";
        case SignalFormat::BdfPlus: return "bdf+";
        case SignalFormat::EcgText: return "ecg-text";
        case SignalFormat::Wfdb: break;
    }
    return "wfdb";
}

// Gives the sentence alone; SignalProblemMessage adds the place. A new kind needs its case here,
// and also an entry in that function's list if its offset is a byte position.
std::string SignalProblemText(const SignalProblem& p) {
    using K = SignalErrorKind;
    switch (p.kind) {
        case K::CannotOpen: return "cannot open the file" + SystemError(p.errorNumber);
        case K::CannotRead: return "cannot read the file" + SystemError(p.errorNumber);
        case K::IsFolder: return "this is a folder, not a file";
        case K::FileTooLarge:
            // The actual size travels in value as a double and the limit in expected, as
            // ReadWholeFile fills them.
            return "the file is too large to read (" + Shortest(p.value) + " bytes; at most " + N(p.expected) + ")";
        case K::EmptyHeader: return "the WFDB header holds no record line (only comments and blank lines)";
        case K::BadRecordLine:
            return "the WFDB record line cannot be read" + FieldText(p.field) + ": " + Quoted(p.text) +
                   "; it is NAME SIGNALS [RATE [SAMPLES [HH:MM:SS [DD/MM/YYYY]]]]";
        case K::MultiSegment:
            return "a multi-segment WFDB record (" + Quoted(p.text) + ") is not read: open one segment's header";
        case K::BadSignalLine:
            return "the WFDB signal line cannot be read" + FieldText(p.field) + ": " + Quoted(p.text);
        case K::SignalLinesMissing:
            // Here count is what was found and expected what was promised: 2 and 3 read "ends
            // after 2 signal lines; its record line promises 3".
            return "the WFDB header ends after " + N(p.count) + " signal lines; its record line promises " +
                   N(p.expected);
        case K::UnknownFormat:
            return "WFDB signal format " + Quoted(p.text) +
                   " is not read (formats read: 8, 16, 24, 32, 61, 80, 212, 310, 311)";
        case K::UnsupportedFeature:
            return "this WFDB signal line uses a feature that is not read" + FieldText(p.field) + ": " +
                   Quoted(p.text) + " (a null signal '~', standard input '-' or a skew)";
        case K::MixedFormatsInFile:
            return "the signals stored in " + Quoted(p.text) + " are given different formats; one file holds one format";
        case K::NoSignals: return "the WFDB record has no signals (an annotations-only record)";
        case K::BadSampleRate:
            // The rate as written takes precedence over the number, so text that could not be
            // parsed can still be shown.
            return "the sample rate " + (p.text.empty() ? Shortest(p.value) : Quoted(p.text)) +
                   " cannot be a signal's (it must be above 0 Hz and at most 1 MHz)";
        case K::SignalFileTooShort:
            // Here offset is the file's length in bytes, so the place printed before the sentence,
            // ", byte N", is the file's end.
            return "the signal file is too short: it holds " + N(p.offset) + " bytes, and " + N(p.count) +
                   " samples per signal need " + N(p.expected) + " bytes";
        case K::AnnotationBad: return "the annotation cannot be read: " + p.text;
        case K::AnnotationCut: return "the annotation file ends inside an annotation";
        case K::AnnotationRate: return "the annotations cannot be timed: the record gives no sample rate";
        case K::NotIshne:
            return "this is not an ISHNE Holter file: it starts with " + Quoted(p.text) +
                   " where 'ISHNE1.0' (or 'ANN  1.0' for annotations) belongs";
        case K::IshneBadHeader:
            return "the ISHNE header's " + p.text + " cannot be " + Shortest(p.value);
        case K::IshneCrc:
            // The stored checksum is in expected and the computed one in value; FitCrc below uses
            // them the same way.
            return "the ISHNE header is damaged: its checksum is " + N(p.expected) + ", the header's bytes give " +
                   Shortest(p.value);
        case K::EdfBadHeader:
            return "the EDF header's " + p.text + " is wrong" + (p.name.empty() ? std::string() : ": " + Quoted(p.name));
        case K::EdfLibRefused: return "the EDF file is refused: " + p.text;
        case K::EdfNoSignals: return "the EDF file holds no signals (only annotations)";
        case K::EdfBadSignal: return "EDF signal " + N(p.count) + " cannot be read: " + p.text;
        case K::NoSuchChannel:
            // The channel list is in text here, but in name for ChannelNameNotFound, where text
            // holds the label that was asked for. The number shown is the capped one, so a very
            // long choice may print as 999999.
            return "there is no channel " + Shortest(p.value) + ": the record has " + N(p.count) + " (" + p.text +
                   "); --channel counts from 1";
        case K::ChannelNameNotFound:
            return "no channel is named " + Quoted(p.text) + "; the channels are " + p.name;
        case K::SeveralEcgChannels:
            return "several channels could be the ECG (" + p.text + "): --channel N|NAME chooses one";
        case K::NoEcgChannel:
            return "no channel's label names an ECG lead (" + p.text + "): --channel N|NAME chooses one";
        case K::ChannelEmpty: return "channel " + N(p.count) + " (" + Quoted(p.text) + ") holds no samples";
        case K::NoBeats:
            // Here expected is no target but the number of marks of every sort: 1 and 5 read "1
            // beats among 5 marks".
            return "the annotations hold " + N(p.count) + " beats among " + N(p.expected) +
                   " marks: at least two are needed for an interval";
        case K::NotASignalRecord:
            return "this is no signal record the reader knows (a WFDB header NAME.hea, an ISHNE .ecg, an EDF, "
                   "EDF+ or BDF file); it starts with " + Quoted(p.text);
        case K::BeatsNotRising:
            // Here offset is the annotation's number, not a byte, which is why this kind is absent
            // from the byte list in SignalProblemMessage.
            return "annotation " + N(p.offset) + " at " + Shortest(p.value) +
                   " s is not after the beat before it";
        case K::FitBadHeader: return "this is no FIT file: " + p.text;
        case K::FitCrc:
            return "the FIT " + p.text + " CRC does not match: stored " + N(p.expected) + ", computed " +
                   Shortest(p.value) + " (the file is damaged)";
        case K::FitCut:
            // The bytes needed are in count and the bytes left in expected.
            return "the FIT file is cut short: the message here needs " + N(p.count) + " bytes, and " +
                   N(p.expected) + " are left before its CRC";
        case K::FitBadMessage: return "the FIT message cannot be read: " + p.text;
        case K::FitNoHrv:
            return "the FIT file holds no HRV messages (beat intervals) among its " + N(p.count) +
                   " messages; record with the strap's HRV logging on";
        case K::TooFewBeats:
            return "only " + N(p.count) + " beats, and no two in a row to make an interval";
        case K::NoBeatsDetected:
            // The channel's label is in text and the reason for finding nothing in name. The
            // number is printed as given, so it must already count from 1.
            return "no beats found on channel " + N(p.count) + " (" + Quoted(p.text) + "): " + p.name +
                   "; --channel N|NAME chooses another";
        case K::EcgTextBad:
            return "the ECG line cannot be read" + FieldText(p.field) + ": " + Quoted(p.text);
        case K::EcgTextNoSamples: return "the file holds no ECG sample values";
        case K::EcgTextNoRate:
            return "the ECG samples' rate is not known: give --sample-rate HZ, or a time column in s";
        case K::EcgTextColumn:
            // Without header names to list, the number of fields tells the user which column
            // numbers are possible.
            return "no column " + Quoted(p.text) + " (" +
                   (p.name.empty() ? N(p.count) + " fields" : "the header names " + p.name) +
                   "): --column N|NAME chooses the ECG's";
    }
    // Reached only by a value that has no case above.
    return "cannot be read";
}

std::string SignalProblemMessage(const SignalProblem& p) {
    std::string where = p.file;
    // A line number takes precedence over a byte position, and 0 means there is none. For the
    // kinds listed, the kind alone decides that a byte is shown, so an offset of 0 is printed too,
    // as "FILE, byte 0".
    if (p.line > 0) {
        where += ":" + N(p.line);
    } else if (p.kind == SignalErrorKind::AnnotationBad || p.kind == SignalErrorKind::AnnotationCut ||
               p.kind == SignalErrorKind::IshneBadHeader || p.kind == SignalErrorKind::SignalFileTooShort ||
               p.kind == SignalErrorKind::FitBadHeader || p.kind == SignalErrorKind::FitCrc ||
               p.kind == SignalErrorKind::FitCut || p.kind == SignalErrorKind::FitBadMessage ||
               p.kind == SignalErrorKind::IshneCrc ||
               p.kind == SignalErrorKind::EdfBadHeader) {
        where += ", byte " + N(p.offset);
    }
    std::string text = SignalProblemText(p);
    if (!p.namedIn.empty())
        text += p.namedOnLine > 0 ? " (the file named on line " + N(p.namedOnLine) + " of " + p.namedIn + ")"
                                  : " (the annotation file of " + p.namedIn + ")";
    // Without a file or place the sentence stands alone, with no stray colon before it.
    return where.empty() ? text : where + ": " + text;
}

// Unlike a problem, a note has no separate place: each case writes its own file prefix.
std::string SignalNoteText(const SignalNote& n) {
    using K = SignalNoteKind;
    switch (n.kind) {
        case K::TruncatedSignal:
            return n.file + ": the file ends early: " + N(n.count) + " samples per lead read of the " + N(n.expected) +
                   " its header promises";
        case K::HeaderCrcNotStored: return n.file + ": the header's checksum is stored as 0, so it was not checked";
        case K::AnnotationsOutside: return n.file + ": " + N(n.count) + " annotations lie after the signal's end";
        // The one note without a file name, so it begins with the count.
        case K::InvalidSamples: return N(n.count) + " samples are marked invalid in the file; they are left out";
        case K::ChecksumMismatch:
            // The roles are the reverse of the checksum errors above: expected holds the sum
            // computed from the samples and count the checksum that was stored.
            return n.file + ": signal " + N(n.channel) + "'s samples sum to " + N(n.expected) + " (16 bits), its checksum is " +
                   N(n.count) + ": the signal file may be damaged";
        case K::DefaultGain:
            return n.file + ": signal " + N(n.channel) + " gives no gain; WFDB's 200 units per mV is taken";
    }
    // A kind without a case gives an empty text, not an error.
    return {};
}

}  // namespace kest
