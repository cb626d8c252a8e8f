// The cartridge checks' suites without a window.
#include "monitor/core/cartridge/tests/csic_check_forms.h"

namespace pellark {
namespace {

const CsicCheckForm kWindowless{"Windowless", [] { return std::unique_ptr<CsicCheckLoop>(); }};

INSTANTIATE_TEST_SUITE_P(Form, CsicStatusCheckForms, ::testing::Values(kWindowless), CsicCheckFormName);
INSTANTIATE_TEST_SUITE_P(Form, CsicIIStatusCheckForms, ::testing::Values(kWindowless), CsicCheckFormName);

}  // namespace
}  // namespace pellark
