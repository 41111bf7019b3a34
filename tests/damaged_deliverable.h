// A deliverable damaged where the system loader reads, as the stand-in host's program meets it.
#pragma once

#include "effect_host/testing/damaged_module.h"
#include "effect_host/testing/program_run.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace Brightloom::EffectHost {

// A copy of the deliverable with its hash table's bucket count overwritten, and one whose first relocation
// writes far outside it: `effect_host info` ends each with status 2 and one sentence, before the system
// loader (which would crash on either) sees the file.
inline void expectDamagedCopiesRefused(const std::string& deliverable, const std::string& program) {
    const Testing::ScratchFolder folder;
    struct Case {
        const char* name;
        Testing::DynamicTag table;
        std::uint64_t value;
        int bytes;
        const char* sentence;
    };
    const Case cases[] = {
        {"bucket_count", Testing::kDynamicGnuHash, 0x40000000, 4,
         "the symbol hash table (DT_GNU_HASH) with 1073741824 buckets lies outside the loadable segments"},
        {"relocation_target", Testing::kDynamicRela, 0x7fffffff0000, 8,
         "relocation 0 of the dynamic relocations (DT_RELA) writes at 0x7fffffff0000, outside the module's "
         "writable memory"},
    };
    for (const Case& c : cases) {
        Testing::ModuleImage image(deliverable);
        image.put(image.table(c.table), c.value, c.bytes);
        const std::string path = image.write(folder.file(std::string(c.name) + ".so"));
        const Testing::ProgramRun run = Testing::runProgramApart(program, "info " + Testing::quoted(path));
        EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output << run.errors;
        EXPECT_EQ(run.errors, "effect_host: cannot load " + path + ": " + c.sentence + "\n") << c.name;
    }
}

}  // namespace Brightloom::EffectHost
