#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/indices/indices.h"
#include "core/record/rr_record.h"
#include "test_folder.h"

namespace {

using kest::cli::test::CliRun;
using kest::cli::test::Lines;
using kest::cli::test::RunWith;

class CliIndices : public kest::cli::test::TestFolder {
protected:
    // One value a line, as an ostream writes a double.
    std::string WriteValues(const std::string& name, const std::vector<double>& rr) const {
        std::ostringstream out;
        for (const double v : rr) out << v << '\n';
        return Write(name, out.str());
    }
};

// --indices only adds: the text gains a block after the report, the JSON document a last member,
// each CSV row its columns before the last one.
TEST_F(CliIndices, OnlyAddsToTheOutputOfEveryForm) {
    const std::string file = WriteValues("rr.txt", {kest::RRRecord.begin(), kest::RRRecord.end()});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {file}, {"--json"}, {"--json", file, file}, {"--summary-csv", file, file}}) {
        std::vector<std::string> with = args;
        with.insert(with.begin(), "--indices");
        const CliRun plain = RunWith(args);
        const CliRun indexed = RunWith(with);
        ASSERT_EQ(plain.status, 0);
        ASSERT_EQ(indexed.status, 0);
        EXPECT_EQ(indexed.err, plain.err);
        const bool json = args.size() > 0 && args[0] == "--json";
        const bool csv = args.size() > 0 && args[0] == "--summary-csv";
        if (csv) {
            const std::vector<std::string> a = Lines(plain.out), b = Lines(indexed.out);
            ASSERT_EQ(a.size(), b.size());
            // The new columns go before the last one, the error column.
            for (std::size_t i = 0; i < a.size(); ++i) {
                const std::size_t last = a[i].rfind(',');
                EXPECT_EQ(b[i].substr(0, last + 1), a[i].substr(0, last + 1));
                EXPECT_EQ(b[i].substr(b[i].rfind(',')), a[i].substr(last));
                EXPECT_GT(b[i].size(), a[i].size());
            }
        } else if (json) {
            nlohmann::json a = nlohmann::json::parse(plain.out), b = nlohmann::json::parse(indexed.out);
            if (!b.is_array()) {
                a = nlohmann::json::array({a});
                b = nlohmann::json::array({b});
            }
            for (auto& doc : b) {
                ASSERT_TRUE(doc.contains("indices"));
                doc.erase("indices");
                // The settings list those of the indices; everything else is as without them.
                ASSERT_TRUE(doc["settings"]["indices"].is_object());
                doc.erase("settings");
            }
            for (auto& doc : a) doc.erase("settings");
            EXPECT_EQ(a, b);
        } else {
            ASSERT_EQ(indexed.out.substr(0, plain.out.size()), plain.out);
            EXPECT_NE(indexed.out.find("\n\nПараметры расчёта\n"), std::string::npos);
            EXPECT_EQ(indexed.out.substr(plain.out.size(), 1 + std::string("Стандартные показатели ВСР").size()),
                      "\nСтандартные показатели ВСР");
        }
    }
}

// The numbers are those of the core on the intervals read, written so that they read back exactly;
// what is undefined is null with its reason.
TEST_F(CliIndices, JsonHoldsEveryIndexOrItsReason) {
    std::vector<double> rr;
    for (int i = 0; i < 300; ++i) rr.push_back(i % 3 == 0 ? 812.5 : i % 3 == 1 ? 790 : 845);
    const std::string file = WriteValues("rr.txt", rr);
    const CliRun r = RunWith({"--indices", "--json", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json indices = nlohmann::json::parse(r.out).at("indices");
    const kest::HrvIndices want = kest::ComputeIndices(rr);
    for (std::size_t i = 0; i < kest::kIndexCount; ++i) {
        const std::string key(kest::IndexInfos[i].key);
        ASSERT_TRUE(indices.contains(key)) << key;
        if (want.values[i].defined()) {
            EXPECT_EQ(indices[key].get<double>(), *want.values[i].value) << key;
            EXPECT_FALSE(indices["undefined"].contains(key)) << key;
        } else {
            EXPECT_TRUE(indices[key].is_null()) << key;
            EXPECT_EQ(indices["undefined"][key], kest::UndefinedKey(want.values[i].reason)) << key;
        }
    }
    // A period-3 series: SD2 > 0, every template recurs, so sample entropy is 0.
    EXPECT_EQ(indices["sample_entropy"], 0.0);
    EXPECT_EQ(indices["spectrum"]["welch_window_s"], 256.0);
    EXPECT_EQ(indices["spectrum"]["bands_hz"], nlohmann::json::array({0, 0.04, 0.15, 0.4}));

    const std::string flat = WriteValues("flat.txt", std::vector<double>(300, 1000.0));
    const nlohmann::json constant = nlohmann::json::parse(RunWith({"--indices", "--json", flat}).out).at("indices");
    EXPECT_TRUE(constant["stress_index"].is_null());
    EXPECT_EQ(constant["undefined"]["stress_index"], "constant_series");
    EXPECT_EQ(constant["undefined"]["welch_lf_hf"], "zero_power");
    EXPECT_EQ(constant["sdnn"], 0.0);
}

TEST_F(CliIndices, TextBlockWordsUndefinedIndicesInRussian) {
    const std::string flat = WriteValues("flat.txt", std::vector<double>(300, 1000.0));
    const std::vector<std::string> lines = Lines(RunWith({"--indices", flat}).out);
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("Средний RR-интервал (Mean RR)\t = 1000.0 мс"));
    EXPECT_TRUE(has("Индекс напряжения регуляторных систем (SI)\t = н/д (все интервалы равны)"));
    EXPECT_TRUE(has("Отношение LF/HF (Уэлч)\t = н/д (нулевая мощность)"));
}

TEST_F(CliIndices, SummaryCsvColumnsAndFailedFiles) {
    const std::string good = WriteValues("good.txt", {kest::RRRecord.begin(), kest::RRRecord.end()});
    const std::string bad = (dir_ / "missing.txt").string();
    const CliRun r = RunWith({"--indices", "--summary-csv", good, bad});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
    // The index columns come before the error column, which stays the last one.
    EXPECT_NE(lines[0].find(",remark,mean_rr,"), std::string::npos) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(",dfa_alpha2,undefined_indices,error")) << lines[0];
    EXPECT_EQ(fields(lines[1]), fields(lines[0]));
    EXPECT_EQ(fields(lines[2]), fields(lines[0]));
    // The built-in record has every index, and no error: the last two fields are empty.
    EXPECT_TRUE(lines[1].ends_with(",,")) << lines[1];
    EXPECT_NE(lines[2].find(",,cannot open the file: "), std::string::npos) << lines[2];
}

TEST_F(CliIndices, SpectrumOptions) {
    const std::string file = WriteValues("rr.txt", {kest::RRRecord.begin(), kest::RRRecord.end()});
    const nlohmann::json d = nlohmann::json::parse(
        RunWith({"--indices", "--json", "--welch-window", "128", "--bands", "0,0.05,0.2,0.3", file}).out);
    EXPECT_EQ(d["indices"]["spectrum"]["welch_window_s"], 128.0);
    EXPECT_EQ(d["indices"]["spectrum"]["bands_hz"], nlohmann::json::array({0, 0.05, 0.2, 0.3}));
    kest::IndexOptions o;
    o.spectrum = {128, {0, 0.05, 0.2, 0.3}};
    EXPECT_EQ(d["indices"]["welch_lf"].get<double>(), *kest::ComputeIndices(kest::RRRecord, o)[kest::IndexId::WelchLF].value);

    for (const std::vector<std::string>& args : {std::vector<std::string>{"--welch-window", "128"},
                                                 {"--bands", "0,0.04,0.15,0.4"},
                                                 {"--indices", "--bands", "0,0.2,0.15,0.4"},
                                                 {"--indices", "--bands", "0,0.04,0.15"},
                                                 {"--indices", "--welch-window", "0"}}) {
        const CliRun r = RunWith(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
