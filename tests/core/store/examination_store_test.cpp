/*
 * Runs the examination store through saving, loading, updating, listing, deleting, migrating,
 * importing and writing from two processes, once for each engine. Most tests open a store through
 * the fixture, add a subject first, because an examination needs an existing one, and then save
 * examinations under its id. What comes back is compared exactly, doubles by their bytes, since a
 * stored series must give the same results when it is analysed again. Some tests also go behind
 * the store, with SQL of their own or a search of the engine's raw files.
 */
#include "core/store/examination_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "core/store/examination_export.h"
#include "store_fixture.h"

// The store's behaviour on every engine: the same tests on an SQLite file and on a PostgreSQL server.

namespace {

using kest::Examination;
using kest::StoreError;
using kest::StoreProblem;
using kest::test::EngineStore;
using kest::test::SqlRun;
using kest::test::SqlText;

// The raw bytes of the doubles. Compared this way, a NaN equals the same NaN and 0 differs from
// -0, which == would judge the other way round. The deletion test also uses these bytes to look
// for a series in the files.
std::string Bits(const std::vector<double>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(double));
}

// Compares what an examination holds, but not its id or uid, so one that was loaded or imported
// can be held against the one it came from. A test that cares about the uid checks it separately.
void ExpectSameExamination(const Examination& a, const Examination& b) {
    EXPECT_EQ(Bits(a.rr), Bits(b.rr));
    EXPECT_EQ(Bits(a.corrected), Bits(b.corrected));
    EXPECT_EQ(a.gaps, b.gaps);
    EXPECT_EQ(a.artefacts, b.artefacts);
    EXPECT_EQ(a.recordedAt, b.recordedAt);
    EXPECT_EQ(a.timeSource, b.timeSource);
    EXPECT_EQ(a.conditions, b.conditions);
    EXPECT_EQ(a.sourceName, b.sourceName);
    EXPECT_EQ(a.sourceSha256, b.sourceSha256);
    EXPECT_EQ(a.settings.artefactMode, b.settings.artefactMode);
    EXPECT_EQ(a.settings.indices.has_value(), b.settings.indices.has_value());
    EXPECT_EQ(a.results.windows, b.results.windows);
    // Stops here when only one side has a summary, as the lines below dereference both. ASSERT
    // leaves only this helper, and the calling test goes on with the failure recorded.
    ASSERT_EQ(a.results.summary.has_value(), b.results.summary.has_value());
    if (a.results.summary) {
        const auto &x = *a.results.summary, &y = *b.results.summary;
        EXPECT_EQ(std::memcmp(&x.meanMs, &y.meanMs, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&x.sdnnMs, &y.sdnnMs, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&x.b1, &y.b1, sizeof(double)), 0);
        EXPECT_EQ(x.levels, y.levels);
        EXPECT_EQ(x.functionalClass, y.functionalClass);
        EXPECT_EQ(x.score, y.score);
        EXPECT_EQ(x.percent, y.percent);
        EXPECT_EQ(x.stationaryWindows, y.stationaryWindows);
    }
    EXPECT_EQ(a.results.rmssdMs, b.results.rmssdMs);
    ASSERT_EQ(a.results.indices.has_value(), b.results.indices.has_value());
    if (a.results.indices) {
        EXPECT_EQ(a.results.indices->values, b.results.indices->values);
    }
    EXPECT_EQ(a.outputText, b.outputText);
    EXPECT_EQ(a.outputJson, b.outputJson);
    EXPECT_EQ(a.edits, b.edits);
    EXPECT_EQ(a.editsBy, b.editsBy);
    EXPECT_EQ(a.editsAt, b.editsAt);
    EXPECT_EQ(a.settingsJson, b.settingsJson);
}

// Hand edits of every kind, with times that need all 17 digits to read back the same, and an
// other beat's code.
void AddEdits(Examination& e) {
    using kest::BeatEditOp;
    // Each edit is an operation, a time and a second time, which is the target for Move, the end
    // of the stretch for Unusable and 0 for the others. 0.1 + 0.2 is 0.30000000000000004, so a
    // store or export that rounds to fewer digits fails the comparison.
    e.edits = {{BeatEditOp::Delete, 12.345678901234567, 0}, {BeatEditOp::Insert, 0.1 + 0.2, 0},
               {BeatEditOp::Move, 30.5, 30.6}, {BeatEditOp::Unusable, 40, 47.25},
               {BeatEditOp::Accept, 50.001, 0}, {BeatEditOp::Reject, 1e-3, 0}};
    e.editsBy = "examiner 2";
    e.editsAt = "2027-01-02T09:30:00Z";
    e.settingsJson = R"({"artefacts": "detect", "threads": 1})";
    // An annotated record's beat that is not normal keeps its code.
    e.artefacts.push_back({650, kest::ArtefactKind::OtherBeat, 'V'});
}


TEST_P(EngineStore, KeepsEveryFieldBitForBit) {
    const auto store = Open();
    const kest::Subject s = store->AddSubject(kest::test::SomeSubject());
    // The first pass has no corrected series from the correcting mode and no edits, so empty
    // fields must come back empty. The second pass fills them.
    for (const bool correct : {false, true}) {
        Examination e = kest::test::AnalysedExamination(s.id, correct ? 7 : 8, 700, correct, true);
        e.gaps = {300, 512};
        if (correct) AddEdits(e);
        const std::int64_t id = store->SaveExaminations(std::span(&e, 1)).at(0);
        const auto back = store->LoadExamination(id);
        ASSERT_TRUE(back);
        ExpectSameExamination(e, *back);
    }
    const auto found = store->FindSubject(s.id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->patronymic, "Sergeevna");
    EXPECT_EQ(found->group, "rowing");
    EXPECT_EQ(found->uid.size(), 32u);
    // An unknown id gives an empty result here and not an exception, unlike an update or a
    // deletion.
    EXPECT_FALSE(store->LoadExamination(999));
}

TEST_P(EngineStore, UpdatesASubjectInPlace) {
    const auto store = Open();
    const kest::Subject was = store->AddSubject(kest::test::SomeSubject());
    // A second subject, to show that the update touches only the row with the given id.
    const kest::Subject other = store->AddSubject(kest::test::SomeSubject("Orlova"));
    kest::Subject s = was;
    s.surname = "Petrova-Orlova";
    s.patronymic.reset();
    s.group = "sculling";
    s.notes = "moved";
    s.sex = kest::Sex::Male;
    s.uid = "ffffffffffffffffffffffffffffffff";  // not the store's to change
    s.createdAt = "1999-01-01T00:00:00Z";
    s.changedAt = "";
    const kest::Subject got = store->UpdateSubject(s);
    // The subject returned and the one read again must agree, so the return value cannot merely
    // echo what was passed in: its uid and creation time are the old ones.
    for (const kest::Subject& x : {got, *store->FindSubject(was.id)}) {
        EXPECT_EQ(x.surname, "Petrova-Orlova");
        EXPECT_FALSE(x.patronymic);
        EXPECT_EQ(x.group, "sculling");
        EXPECT_EQ(x.notes, "moved");
        EXPECT_EQ(x.sex, kest::Sex::Male);
        EXPECT_EQ(x.uid, was.uid);
        EXPECT_EQ(x.createdAt, was.createdAt);
        // The empty time passed in was replaced by the store's own, 20 characters long as in
        // 2027-01-02T09:30:00Z.
        EXPECT_EQ(x.changedAt.size(), 20u);
    }
    EXPECT_EQ(store->FindSubject(other.id)->surname, "Orlova");
    // From here on the updates must fail: first for an id that does not exist, which the error
    // repeats, then for an empty surname.
    s.id = 999;
    try {
        store->UpdateSubject(s);
        FAIL();
    } catch (const StoreError& err) {
        EXPECT_EQ(err.problem, StoreProblem::UnknownSubject);
        EXPECT_EQ(err.id, 999);
    }
    s.id = was.id;
    s.surname = "";
    EXPECT_THROW(store->UpdateSubject(s), StoreError);  // refused whole
    EXPECT_EQ(store->FindSubject(was.id)->surname, "Petrova-Orlova");
}

// The series stored is enough: analysed again it gives the stored results, bit for bit.
TEST_P(EngineStore, StoredSeriesAnalysedAgainGivesTheStoredResults) {
    // Only the ids leave the block below. The store that wrote the examinations is closed at its
    // end, and everything compared later is read through a newly opened one.
    std::int64_t ids[2];
    {
        const auto store = Open();
        const auto s = store->AddSubject(kest::test::SomeSubject());
        const Examination e[] = {kest::test::AnalysedExamination(s.id, 3, 3000, false, true),
                                 kest::test::AnalysedExamination(s.id, 4, 3000, true, true)};
        const auto saved = store->SaveExaminations(e);
        ids[0] = saved[0];
        ids[1] = saved[1];
    }
    const auto store = Open();
    for (const std::int64_t id : ids) {
        const Examination e = *store->LoadExamination(id);
        // The series the results were computed from depends on the mode: the corrected intervals
        // when artefacts were corrected, the intervals as recorded when they were only detected.
        // Analysing the wrong one would give other numbers.
        std::vector<double> analysed = e.rr;
        if (e.settings.artefactMode == kest::StoredArtefactMode::Correct) {
            const kest::ArtefactCorrection c = kest::CorrectArtefacts(e.rr, e.settings.artefacts);
            // The correction is repeated with the stored settings, so those must have survived as
            // well as the intervals.
            EXPECT_EQ(Bits(c.intervals), Bits(e.corrected));
            EXPECT_EQ(c.artefacts, e.artefacts);
            analysed = c.intervals;
        } else {
            EXPECT_EQ(kest::DetectArtefacts(e.rr, e.settings.artefacts), e.artefacts);
        }
        // The gaps have to be passed as they were stored, because they are part of the input to
        // the analysis.
        const kest::Analysis a = kest::AnalyseRecord(analysed, kest::AnalysisOptions{.threads = 1, .gaps = e.gaps});
        ASSERT_TRUE(a.summary);
        ASSERT_TRUE(e.results.summary);
        const kest::StoredSummary& m = *e.results.summary;
        // EXPECT_EQ on doubles is exact, with no tolerance. The casts bring the computed averages
        // to the type that is stored.
        EXPECT_EQ(static_cast<double>(a.summary->averages.Mean), m.meanMs);
        EXPECT_EQ(static_cast<double>(a.summary->averages.SDNN), m.sdnnMs);
        EXPECT_EQ(static_cast<double>(a.summary->averages.b1), m.b1);
        EXPECT_EQ(a.summary->levels, m.levels);
        EXPECT_EQ(a.summary->functionalClass, m.functionalClass);
        EXPECT_EQ(a.summary->percent, m.percent);
        EXPECT_EQ(a.summary->stationaryCount, m.stationaryWindows);
        EXPECT_EQ(static_cast<std::int64_t>(a.windows.size()), e.results.windows);
        EXPECT_EQ(kest::ComputeTimeDomain(analysed).rmssd.value, e.results.rmssdMs);
        EXPECT_EQ(kest::ComputeIndices(analysed, *e.settings.indices).values, e.results.indices->values);
    }
}

TEST_P(EngineStore, ASaveIsWholeOrNothing) {
    const auto store = Open();
    const auto s = store->AddSubject(kest::test::SomeSubject());
    // The good examination comes first on purpose of the check: it could already be written when
    // the second one fails, and the empty list at the end shows that it was taken back. The other
    // way round, a store without a transaction would pass too.
    const Examination e[] = {kest::test::AnalysedExamination(s.id, 1), kest::test::AnalysedExamination(s.id + 5, 2)};
    try {
        store->SaveExaminations(e);
        FAIL() << "saved for an unknown subject";
    } catch (const StoreError& err) {
        EXPECT_EQ(err.problem, StoreProblem::UnknownSubject);
        EXPECT_EQ(err.id, s.id + 5);
    }
    EXPECT_TRUE(store->ListExaminations(std::nullopt).empty());
}

TEST_P(EngineStore, ListsOldestFirstWithoutTheSeries) {
    const auto store = Open();
    const auto a = store->AddSubject(kest::test::SomeSubject());
    const auto b = store->AddSubject(kest::test::SomeSubject("Orlov"));
    // Saved out of order: the first is of 6 December and the second of 3 December, so the list has
    // to be sorted by recording time and not by id. The first entry listed is therefore e[1].
    const Examination e[] = {kest::test::AnalysedExamination(a.id, 5), kest::test::AnalysedExamination(a.id, 2),
                             kest::test::AnalysedExamination(b.id, 3)};
    store->SaveExaminations(e);
    const auto list = store->ListExaminations(a.id);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].recordedAt, "2026-12-03T07:30:00");
    EXPECT_EQ(list[1].recordedAt, "2026-12-06T07:30:00");
    // Without a subject id the list covers all subjects.
    EXPECT_EQ(store->ListExaminations(std::nullopt).size(), 3u);
    EXPECT_EQ(list[0].rmssdMs, e[1].results.rmssdMs);
}

// Deleting overwrites: the name and the series are in none of the engine's files afterwards.
TEST_P(EngineStore, DeletedSubjectIsGoneFromTheFiles) {
    const auto store = Open();
    const auto keep = store->AddSubject(kest::test::SomeSubject("Keepsake"));
    const auto gone = store->AddSubject(kest::test::SomeSubject("Qwertzuiopova"));
    Examination e = kest::test::AnalysedExamination(gone.id, 1);
    e.notes = "Zanzibarnote";
    store->SaveExaminations(std::span(&e, 1));
    Examination k = kest::test::AnalysedExamination(keep.id, 2);
    store->SaveExaminations(std::span(&k, 1));
    // Reads the files anew at each call, so the searches before and after the deletion see
    // different contents.
    const auto all = [&] { return StoredBytes(); };
    // Without this check the searches below could pass for the wrong reason, for instance if the
    // name were stored in a form the search cannot match.
    ASSERT_NE(all().find("Qwertzuiopova"), std::string::npos);  // the test would see it
    store->DeleteSubject(gone.id);
    const std::string bytes = all();
    EXPECT_EQ(bytes.find("Qwertzuiopova"), std::string::npos) << FileAt(bytes.find("Qwertzuiopova"));
    EXPECT_EQ(bytes.find("Zanzibarnote"), std::string::npos) << FileAt(bytes.find("Zanzibarnote"));
    // 64 bytes are the first eight intervals. A short run can still be found where an engine
    // spreads a long value over several pages, which a search for the whole series would miss.
    EXPECT_EQ(bytes.find(Bits(e.rr).substr(0, 64)), std::string::npos);
    EXPECT_NE(bytes.find("Keepsake"), std::string::npos);
    EXPECT_EQ(store->ListExaminations(std::nullopt).size(), 1u);
    EXPECT_FALSE(store->FindSubject(gone.id));
    // A second deletion finds no such subject and says so, instead of passing silently.
    try {
        store->DeleteSubject(gone.id);
        FAIL();
    } catch (const StoreError& err) {
        EXPECT_EQ(err.problem, StoreProblem::UnknownSubject);
    }
}

// A database of the first schema: every row kept, the examinations without edits or settings.
TEST_P(EngineStore, FirstSchemaIsMigratedKeepingEveryRow) {
    // Declared outside the block, as the originals are needed for comparison after the store has
    // been closed and migrated.
    Examination e[2];
    {
        const auto store = Open();
        const auto s = store->AddSubject(kest::test::SomeSubject());
        e[0] = kest::test::AnalysedExamination(s.id, 1, 700, true, true);
        e[1] = kest::test::AnalysedExamination(s.id, 2);
        store->SaveExaminations(e);
    }
    // Taken back to the first schema's tables, as a database the first version wrote.
    const bool server = GetParam() == kest::test::Engine::Server;
    // The schema version is kept in a table on the server and in the file's own user_version under
    // SQLite.
    const std::string version = server ? "SELECT version FROM kest_store" : "PRAGMA user_version";
    if (server) {
        Sql("db", "ALTER TABLE examination DROP COLUMN edits, DROP COLUMN edits_by, DROP COLUMN edits_at, "
                  "DROP COLUMN settings_json, DROP COLUMN artefact_codes; UPDATE kest_store SET version = 1");
    } else {
        // SQLite drops one column per ALTER TABLE, where the server takes them all in one
        // statement. The columns dropped and the version must be set back together, because
        // opening the store goes by the version.
        SqlRun(Location(), "ALTER TABLE examination DROP COLUMN edits; ALTER TABLE examination DROP COLUMN edits_by; "
                           "ALTER TABLE examination DROP COLUMN edits_at; ALTER TABLE examination DROP COLUMN settings_json; "
                           "ALTER TABLE examination DROP COLUMN artefact_codes; PRAGMA user_version = 1");
    }
    ASSERT_EQ(Sql("db", version), "1");
    // Opening is what migrates: the version is 2 right after it, with no further call.
    const auto store = Open();
    EXPECT_EQ(Sql("db", version), "2");
    if (!server) {
        // Under SQLite a copy of the file from before the migration stays beside it, still with
        // both examinations.
        EXPECT_EQ(SqlText(Location() + ".v1.bak", "SELECT count(*) FROM examination"), "2");
    }
    const auto list = store->ListExaminations(std::nullopt);
    ASSERT_EQ(list.size(), 2u);
    // The list is ordered by recording time, and e[0] is the earlier one, so the same index fits
    // both. Neither had edits when it was saved, so the columns that were dropped and added again
    // lose nothing.
    for (std::size_t i = 0; i < 2; ++i) ExpectSameExamination(e[i], *store->LoadExamination(list[i].id));
    // The new columns must also take values after a migration, not only exist.
    Examination edited = e[1];
    AddEdits(edited);
    const std::int64_t id = store->SaveExaminations(std::span(&edited, 1)).at(0);
    ExpectSameExamination(edited, *store->LoadExamination(id));
}

TEST_P(EngineStore, MovesSubjectsBetweenStoresWithTheSameResults) {
    const auto from = Open("a");
    const auto s = from->AddSubject(kest::test::SomeSubject());
    Examination e[] = {kest::test::AnalysedExamination(s.id, 1, 900, true, true),
                       kest::test::AnalysedExamination(s.id, 2)};
    AddEdits(e[0]);
    from->SaveExaminations(e);
    kest::SubjectRecord r{*from->FindSubject(s.id), {}};
    // The list entries lack the series, so each examination is loaded in full before it is
    // exported.
    for (const auto& l : from->ListExaminations(s.id)) r.examinations.push_back(*from->LoadExamination(l.id));
    const std::string text = kest::ExportSubjects(std::span(&r, 1));
    const std::vector<kest::SubjectRecord> read = kest::ParseSubjects(text);

    const auto to = Open("b");
    to->AddSubject(kest::test::SomeSubject("Other"));  // the ids differ on the other side
    // The import assigns new ids on this side and returns them. The uids travel with the data and
    // stay the same, which is what lets a second import be recognised.
    const std::int64_t id = to->ImportSubjects(read).at(0);
    EXPECT_NE(id, s.id);
    const auto there = to->ListExaminations(id);
    ASSERT_EQ(there.size(), r.examinations.size());
    for (std::size_t i = 0; i < there.size(); ++i) {
        const Examination got = *to->LoadExamination(there[i].id);
        ExpectSameExamination(r.examinations[i], got);
        EXPECT_EQ(got.uid, r.examinations[i].uid);
    }
    EXPECT_EQ(to->FindSubject(id)->uid, s.uid);
    // The same file again: refused whole.
    try {
        to->ImportSubjects(read);
        FAIL();
    } catch (const StoreError& err) {
        EXPECT_EQ(err.problem, StoreProblem::DuplicateImport);
        // The error carries the id of the subject already in this store, not the one it had where
        // it came from.
        EXPECT_EQ(err.id, id);
    }
    // The subject "Other" and the one imported: the refused import added nothing.
    EXPECT_EQ(to->Subjects().size(), 2u);
    EXPECT_EQ(to->ListExaminations(std::nullopt).size(), 2u);
    // A file written before the edits and settings were kept still imports, with none of them.
    {
        nlohmann::json old = nlohmann::json::parse(text);
        // Only the first examination loses the keys, and it is the one that had edits, so the
        // empty fields checked below show that the missing keys were accepted.
        for (const char* key : {"edits", "edits_by", "edits_at", "settings_json"}) {
            old["subjects"][0]["examinations"][0].erase(key);
        }
        // New uids for the subject and both examinations, as the old ones are already in this
        // store and would be refused as duplicates.
        old["subjects"][0]["uid"] = std::string(32, '1');
        old["subjects"][0]["examinations"][0]["uid"] = std::string(32, '2');
        old["subjects"][0]["examinations"][1]["uid"] = std::string(32, '3');
        const auto readOld = kest::ParseSubjects(old.dump());
        ASSERT_EQ(readOld.at(0).examinations.size(), 2u);
        const kest::Examination& x = readOld[0].examinations[0];
        EXPECT_TRUE(x.edits.empty());
        EXPECT_EQ(x.editsBy, "");
        EXPECT_EQ(x.settingsJson, "");
        to->ImportSubjects(readOld);
    }
    {
        nlohmann::json bad = nlohmann::json::parse(text);
        // The first element of an edit is the name of its operation, and one that is not known
        // refuses the whole text.
        bad["subjects"][0]["examinations"][0]["edits"][0][0] = "erase";
        EXPECT_THROW(kest::ParseSubjects(bad.dump()), kest::ExportFormatError);
    }
    // In turn: no JSON at all, JSON of the wrong shape, another format name, a version not
    // supported, and a uid that is a number instead of text.
    for (const char* bad : {"", "[]", "{\"format\": \"else\"}", "{\"format\": \"kest-hrv-subjects\", \"version\": 2}",
                            "{\"format\": \"kest-hrv-subjects\", \"version\": 1, \"subjects\": [{\"uid\": 5}]}"}) {
        EXPECT_THROW(kest::ParseSubjects(bad), kest::ExportFormatError) << bad;
    }
}

// Two processes saving at once: each waits for the other's transaction, none is lost.
TEST_P(EngineStore, TwoProcessesWriteAtOnce) {
    const std::string where = Location();
    std::int64_t subject = 0;
    {
        // This store is closed before the fork. A database connection must not be shared by parent
        // and child, so each child opens its own from the location.
        const auto store = kest::OpenStore(where);
        subject = store->AddSubject(kest::test::SomeSubject()).id;
    }
    constexpr int kEach = 25;
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A failure in a child would not reach the parent's test results, so it is passed on
            // as the exit status, which the parent checks after waiting.
            int status = 0;
            try {
                const auto store = kest::OpenStore(where);
                Examination e = kest::test::AnalysedExamination(subject, 1, 300);
                // Each save commits on its own, which gives the two processes many chances to
                // meet. Saving the same examination again adds another row, so 2 * 25 = 50 are
                // expected.
                for (int i = 0; i < kEach; ++i) store->SaveExaminations(std::span(&e, 1));
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(kest::OpenStore(where)->ListExaminations(subject).size(), 2u * kEach);
    if (GetParam() == kest::test::Engine::Sqlite) {
        EXPECT_EQ(SqlText(where, "PRAGMA integrity_check"), "ok");
    }
}

// Runs each test above twice, with the engine as its parameter, so a behaviour that differs
// between the engines fails under the name of one of them.
INSTANTIATE_TEST_SUITE_P(Engines, EngineStore,
                         ::testing::Values(kest::test::Engine::Sqlite, kest::test::Engine::Server),
                         kest::test::EngineName);

}  // namespace
