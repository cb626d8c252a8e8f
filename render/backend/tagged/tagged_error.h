// How the tagged command set fails: a block of its commands cannot be
// allocated. The job's handlers catch it like every other failure of a part
// being built (the job start then fails with -10).
#pragma once

namespace chromel {

enum KOLT3_ERR_CODE { KOLT3_ERR_ALLOCATION = 0 };

}  // namespace chromel
