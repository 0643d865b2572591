#pragma once
// A throw-away certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made fresh in memory for TLS tests.
#include "support/fake_station.h"

#include <string>

namespace quorvella::testing {

struct TestCertificates {
  std::string ca_pem;
  FakeTls server; // certificate and key for a FakeStation
};

TestCertificates make_test_certificates();

} // namespace quorvella::testing
