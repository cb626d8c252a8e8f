// The tagged path's band writer as the job calls it: the job moves its page
// offset in continuous-page jobs.
#pragma once

namespace chromel {

class JpegPageOffset {
 public:
  virtual ~JpegPageOffset() = default;
  // One page length further (a continuous page ends).
  virtual void AdvancePage() = 0;
  // One page length back (the last continuous page is closed for real).
  virtual void RetreatPage() = 0;
};

}  // namespace chromel
