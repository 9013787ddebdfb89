// The test program's one upload service: started at first use, stopped when
// the program's tests end.
#include "servicefixture.h"

namespace servicetest {
namespace {

std::unique_ptr<UploadService> running;

class StopService : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (running)
            running->Stop();
        running.reset();
    }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new StopService);

} // namespace

UploadService* Service()
{
    if (!running) {
        running = std::make_unique<UploadService>();
        EXPECT_TRUE(running->Start());
    }
    return running.get();
}

} // namespace servicetest
