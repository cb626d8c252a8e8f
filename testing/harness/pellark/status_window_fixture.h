// What the status window's wine tests stand on: test printer A on LPT1: in
// the monitor context for the test's life, the simulated printer the test
// asks for with a binding that loads it, and the window's ports over that
// binding, message boxes answered at once. A test's own fixture derives
// from it and adds what only it needs (the house libraries, the job world,
// registry settings).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/context/monitor_context.h"
#include "monitor/ui/window/detail.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark_test {

// Answers every message box with OK (the tests run unattended) and keeps
// its text. The window's thread writes the texts: read them once the
// window has ended.
class AnsweringBox : public pellark::DetailMessageBox {
 public:
  int Show(HWND, const std::wstring& text, const std::wstring&, UINT) override {
    texts.push_back(text);
    return IDOK;
  }
  std::vector<std::wstring> texts;
};

// The simulated printer's usual answers under the fixture printers' model.
inline sim::Scenario FixtureModelPrinter() {
  sim::Scenario s = pellark::test_duo::Printer();
  s.deviceId = std::string("MFG:NAVIR;CMD:KOLT,D4;MDL:") + fixtures::kTestModel + ";";
  return s;
}

class StatusWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pellark::GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterA, fixtures::kTestDriver,
                                                                 L"LPT1:", fixtures::kTestModelW, L"", L"", nullptr),
              0);
  }
  void TearDown() override {
    pellark::GetMonitorContext().SetPrinterInformation(L"", L"", L"", L"", L"", L"", nullptr);
  }

  // The simulated printer for the rest of the test, and a new binding to it.
  void UsePrinter(const sim::Scenario& scenario) {
    duo_.reset();
    printer_ = std::make_unique<pellark::test_duo::SimulatedPrinter>(scenario);
    duo_ = printer_->MakeBase();
  }
  // The window's ports: the binding of UsePrinter, the answering box and
  // short progress pauses.
  pellark::DetailPorts Ports(int32_t watchdogSeconds = pellark::kWatchdogPeriodSeconds) {
    pellark::DetailPorts ports;
    ports.duo = duo_.get();
    ports.messages = &box_;
    ports.pauses = pellark::ProgressPauses{20, 2};
    ports.watchdogSeconds = watchdogSeconds;
    return ports;
  }

  AnsweringBox box_;
  std::unique_ptr<pellark::test_duo::SimulatedPrinter> printer_;
  std::unique_ptr<pellark::CDuoApiBase> duo_;
};

}  // namespace pellark_test
