// The tagged path's band writer; the job moves its page offset in
// continuous-page jobs.
#pragma once

namespace chromel::parts {

class JpegBandWriter {
 public:
  virtual ~JpegBandWriter() = default;
  // One page length further (a continuous page ends).
  virtual void AdvancePage() = 0;
  // One page length back (the last continuous page is closed for real).
  virtual void RetreatPage() = 0;
};

}  // namespace chromel::parts
