#include "core/store/server_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"

// What only the PostgreSQL engine does: schemas not its own, its migrations, its locations.

namespace {

using kest::StoreError;
using kest::StoreProblem;

class PostgresStore : public kest::test::EngineStore {
protected:
    // What a refused open must leave as it was: the tables and the version.
    std::string Shape(const std::string& name) {
        return Sql(name, "SELECT string_agg(table_name || '.' || column_name, ',' ORDER BY table_name, column_name) "
                         "FROM information_schema.columns WHERE table_schema = current_schema()") +
               "|" + (Sql(name, "SELECT to_regclass('kest_store') IS NOT NULL") == "t"
                          ? Sql(name, "SELECT string_agg(application || version, ',') FROM kest_store")
                          : "");
    }
};

struct RefusedSchema {
    const char* name;
    const char* sql;  // what makes the schema another program's, or newer
    StoreProblem problem;
};

TEST_P(PostgresStore, RefusesSchemasNotItsOwnAndLeavesThemAlone) {
    const RefusedSchema cases[] = {
        {"other", "CREATE TABLE notes (id INT PRIMARY KEY, text TEXT)", StoreProblem::OtherProgram},
        {"marker", "CREATE TABLE kest_store (application TEXT, version INT); INSERT INTO kest_store VALUES ('else', 1)",
         StoreProblem::OtherProgram},
        {"newer", "", StoreProblem::NewerSchema},
    };
    for (const RefusedSchema& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string where = Location(c.name);
        if (c.problem == StoreProblem::NewerSchema) {
            Open(c.name)->AddSubject(kest::test::SomeSubject());
            Sql(c.name, "UPDATE kest_store SET version = 9");
        } else {
            Sql(c.name, c.sql);
        }
        const std::string before = Shape(c.name);
        try {
            kest::OpenStore(where);
            FAIL() << "opened";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.problem, c.problem) << e.what();
            EXPECT_EQ(e.path, where);
            if (c.problem == StoreProblem::NewerSchema) {
                EXPECT_EQ(e.version, 9);
                EXPECT_EQ(e.known, 2);
            }
        }
        EXPECT_EQ(Shape(c.name), before);
    }
}

// The missing steps run in one transaction: a step that fails leaves the version before it whole.
TEST_P(PostgresStore, MigratesInOneTransaction) {
    const std::string where = Location();
    Open()->AddSubject(kest::test::SomeSubject());
    std::vector<kest::SchemaMigration> next(kest::ServerSchemaMigrations().begin(), kest::ServerSchemaMigrations().end());
    next.push_back({3, "ALTER TABLE subject ADD COLUMN email TEXT; ALTER TABLE subject ADD COLUMN broken NOSUCHTYPE"});
    const std::string before = Shape("db");
    EXPECT_THROW(kest::OpenServerStore(where, next), StoreError);
    EXPECT_EQ(Shape("db"), before);
    next.back().sql = "ALTER TABLE subject ADD COLUMN email TEXT";
    EXPECT_EQ(kest::OpenServerStore(where, next)->Subjects().size(), 1u);
    EXPECT_EQ(Sql("db", "SELECT version FROM kest_store"), "3");
    EXPECT_EQ(Sql("db", "SELECT count(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                        "AND table_name = 'subject' AND column_name = 'email'"), "1");
}

// The role the workstations use, granted what docs/store.md grants it: it reads and writes rows,
// but cannot change the schema, and a delete it makes says that the owner must vacuum.
TEST_P(PostgresStore, AUserRoleWritesRowsButNeitherMigratesNorVacuums) {
    const std::string where = Location();
    const std::string schema = schema_ + "_db";
    const kest::Subject s = Open()->AddSubject(kest::test::SomeSubject());
    const std::string role = "u" + schema_;
    Psql("", "CREATE ROLE " + role + " LOGIN; GRANT USAGE ON SCHEMA " + schema + " TO " + role + "; GRANT SELECT, INSERT, "
             "UPDATE, DELETE ON " + schema + ".subject, " + schema + ".examination, " + schema + ".examination_index TO " +
             role + "; GRANT SELECT ON " + schema + ".kest_store TO " + role + "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA " +
             schema + " TO " + role);
    const std::string user = "postgresql://" + role + "@/kest_tests?host=" + cluster_ + "&options=-csearch_path%3D" + schema;
    {
        const auto store = kest::OpenStore(user);
        const kest::Subject t = store->AddSubject(kest::test::SomeSubject("Orlova"));
        const kest::Examination e = kest::test::AnalysedExamination(t.id, 1);
        store->SaveExaminations(std::span(&e, 1));
        kest::Subject changed = t;
        changed.notes = "moved";
        EXPECT_EQ(store->UpdateSubject(changed).notes, "moved");
        try {
            store->DeleteSubject(s.id);
            FAIL() << "deleted and vacuumed by a role that owns nothing";
        } catch (const StoreError& err) {
            EXPECT_EQ(err.problem, StoreProblem::ScrubPending) << err.what();
        }
        EXPECT_FALSE(store->FindSubject(s.id));
        EXPECT_EQ(store->Subjects().size(), 1u);
    }
    std::vector<kest::SchemaMigration> next(kest::ServerSchemaMigrations().begin(), kest::ServerSchemaMigrations().end());
    next.push_back({3, "ALTER TABLE subject ADD COLUMN email TEXT"});
    try {
        kest::OpenServerStore(user, next);
        FAIL() << "migrated by a role that owns nothing";
    } catch (const StoreError& err) {
        EXPECT_EQ(err.problem, StoreProblem::CannotOpen) << err.what();
    }
    EXPECT_EQ(Sql("db", "SELECT version FROM kest_store"), "2");
    Psql("", "DROP OWNED BY " + role + "; DROP ROLE " + role);
}

// A password is never shown: not in the location's shown form, nor in what the server says.
TEST_P(PostgresStore, NeverShowsThePassword) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://clinic:s3cr%40t@db.example/hrv?sslmode=verify-full",
         "postgresql://clinic:***@db.example/hrv?sslmode=verify-full"},
        {"postgres://clinic@db.example:5433/hrv?password=s3cr3t&sslmode=require",
         "postgres://clinic@db.example:5433/hrv?password=***&sslmode=require"},
        {"postgresql:///hrv?host=/run/postgresql", "postgresql:///hrv?host=/run/postgresql"},
        {"/home/me/exams:1@x.sqlite", "/home/me/exams:1@x.sqlite"},  // a file: as it is
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(kest::ShownLocation(given), shown);
    EXPECT_TRUE(kest::IsServerLocation("postgres://x"));
    EXPECT_FALSE(kest::IsServerLocation("postgresql.sqlite"));
    for (const std::string& where : {"postgresql://kest:pa%zzword@/kest_tests?host=" + cluster_,
                                    "postgresql://kest:password@/no_such_database?host=" + cluster_}) {
        try {
            kest::OpenStore(where);
            FAIL() << "opened";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.problem, StoreProblem::CannotOpen);
            EXPECT_EQ(std::string(e.what()).find("zzword"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(":password@"), std::string::npos) << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Server, PostgresStore, ::testing::Values(kest::test::Engine::Server), kest::test::EngineName);

}  // namespace
