// A deliverable damaged where the system loader reads, as the stand-in host's program meets it.
#pragma once

#include "effect_host/testing/damaged_module.h"
#include "effect_host/testing/program_run.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Brightloom::EffectHost {

// Copies of the deliverable, each with one field damaged where the system loader reads (it would crash on
// each, or run the module without its constructors, or with an import bound to the module's own start):
// `effect_host info` ends each with status 2 and one sentence, before the loader sees the file.
inline void expectDamagedCopiesRefused(const std::string& deliverable, const std::string& program) {
    using Testing::ModuleImage;
    const Testing::ScratchFolder folder;
    const ModuleImage whole(deliverable);
    const std::uint64_t finalize = whole.symbolAt("__cxa_finalize");
    const std::string finalizeName =
        "dynamic symbol " + std::to_string((finalize - whole.table(Testing::kDynamicSymbols)) / 24);
    constexpr std::uint64_t kFar = std::uint64_t(1) << 40;
    const auto loseTag = [](Testing::DynamicTag tag) { return [tag](ModuleImage& m) { m.loseDynamic(tag); }; };
    struct Case {
        const char* name;
        std::function<void(ModuleImage&)> apply;
        std::string sentence;  // or its start, where the rest names what led the check there
    };
    const Case cases[] = {
        {"bucket_count", [](ModuleImage& m) { m.put(m.table(Testing::kDynamicGnuHash), 0x40000000, 4); },
         "the symbol hash table (DT_GNU_HASH) with 1073741824 buckets lies outside the loadable segments"},
        {"relocation_target", [](ModuleImage& m) { m.put(m.table(Testing::kDynamicRela), 0x7fffffff0000, 8); },
         "relocation 0 of the dynamic relocations (DT_RELA) writes at 0x7fffffff0000, outside the module's "
         "writable memory"},
        {"version_table", loseTag(Testing::kDynamicVersionOfSymbols),
         "the dynamic section gives no version of each symbol (DT_VERSYM), though it names versions"},
        {"plt_relocations", loseTag(Testing::kDynamicJmpRel),
         "the dynamic section gives the size of the PLT relocations (DT_JMPREL) but not their address"},
        {"initialisation_functions", loseTag(Testing::kDynamicInitArray),
         "the dynamic section gives the size of the initialisation functions (DT_INIT_ARRAY) but not their "
         "address"},
        {"finalisation_functions", loseTag(Testing::kDynamicFiniArray),
         "the dynamic section gives the size of the finalisation functions (DT_FINI_ARRAY) but not their address"},
        {"thread_local_image",
         [](ModuleImage& m) { m.put(m.segmentAt(Testing::kSegmentThreadLocal) + Testing::kSegmentAddress, kFar, 8); },
         "the image of the thread-local data (PT_TLS), "},
        {"thread_local_size",
         [](ModuleImage& m) {
             m.put(m.segmentAt(Testing::kSegmentThreadLocal) + Testing::kSegmentMemorySize, kFar, 8);
         },
         "the thread-local data (PT_TLS) asks for 1099511627776 bytes aligned to "},
        {"thread_local_alignment",
         [](ModuleImage& m) { m.put(m.segmentAt(Testing::kSegmentThreadLocal) + Testing::kSegmentAlignment, kFar, 8); },
         "the thread-local data (PT_TLS) asks for "},
        {"local_import", [&](ModuleImage& m) { m.put(finalize + 4, m.get(finalize + 4, 1) & 0xf, 1); },
         finalizeName + " is imported, but local: the loader would take the module's start for it ("},
        {"hidden_import", [&](ModuleImage& m) { m.put(finalize + 5, 2, 1); },
         finalizeName + " is imported, but not of default visibility: the loader would take the module's start "
                        "for it ("},
    };
    for (const Case& c : cases) {
        ModuleImage image = whole;
        c.apply(image);
        const std::string path = image.write(folder.file(std::string(c.name) + ".so"));
        const Testing::ProgramRun run = Testing::runProgramApart(program, "info " + Testing::quoted(path));
        EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output << run.errors;
        const std::string start = "effect_host: cannot load " + path + ": " + c.sentence;
        EXPECT_EQ(run.errors.substr(0, start.size()), start) << c.name;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << c.name << ": " << run.errors;
    }
}

}  // namespace Brightloom::EffectHost
