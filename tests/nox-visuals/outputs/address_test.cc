#include "nox-visuals/outputs/address.h"

#include <gtest/gtest.h>

#include "nox-visuals/errors.h"
#include "nox-visuals/outputs/mqtt_url.h"
#include "nox-visuals/outputs/output_error.h"
#include "nox-visuals/outputs/resolve.h"

namespace nox::app {
namespace {

TEST(AddressTest, ReadsHostAndPort) {
  EXPECT_EQ(to_string(parse_address("wall:9000", {})), "wall:9000");
  EXPECT_EQ(to_string(parse_address("10.0.0.7:1", {})), "10.0.0.7:1");
  EXPECT_EQ(to_string(parse_address("[::1]:65535", {})), "[::1]:65535");
  EXPECT_EQ(to_string(parse_address("wall", 3333)), "wall:3333");
  EXPECT_EQ(to_string(parse_address("[::1]", 3333)), "[::1]:3333");
  EXPECT_EQ(parse_address("[::1]", 3333).host, "::1");
}

TEST(AddressTest, RefusesWhatIsNone) {
  for (const char *text :
       {"", ":9000", "wall", "wall:", "wall:0", "wall:65536", "wall:nine", "wall:90x", "wall:-1",
        "::1:3333", "[::1", "[::1]x", "[]:1", "a b:1", "http://wall:1", "me@wall:1"}) {
    EXPECT_THROW(parse_address(text, {}), UsageError) << text;
  }
}

TEST(MqttUrlTest, ReadsSchemeBrokerAndPrefix) {
  EXPECT_EQ(to_string(parse_mqtt_url("mqtt://hub").broker), "hub:1883");
  EXPECT_EQ(to_string(parse_mqtt_url("mqtts://hub").broker), "hub:8883");
  EXPECT_EQ(parse_mqtt_url("mqtt://hub").prefix, "nox");
  EXPECT_EQ(parse_mqtt_url("mqtt://hub/").prefix, "nox");
  const MqttUrl url = parse_mqtt_url("mqtts://[fe80::1]:99/house/hall");
  EXPECT_TRUE(url.tls);
  EXPECT_EQ(to_string(url.broker), "[fe80::1]:99");
  EXPECT_EQ(url.prefix, "house/hall");
}

TEST(MqttUrlTest, RefusesWhatIsNone) {
  for (const char *text : {"hub", "http://hub", "mqtt://", "mqtt://hub:0", "mqtt://hub/a#",
                           "mqtt://hub/+/b", "mqtt://hub/a/", "mqtt://hub//a", "mqtt://hub/$SYS"}) {
    EXPECT_THROW(parse_mqtt_url(text), UsageError) << text;
  }
}

TEST(MqttUrlTest, DoesNotRepeatAPassword) {
  try {
    parse_mqtt_url("mqtt://me:secret@hub");
    FAIL() << "read";
  } catch (const UsageError &error) {
    EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("--mqtt-password-file"), std::string::npos);
  }
}

TEST(ResolveTest, TakesNumbersAndNames) {
  EXPECT_EQ(resolve({"127.0.0.1", 9}).storage.ss_family, AF_INET);
  EXPECT_EQ(resolve({"localhost", 9}).storage.ss_family, AF_INET);
  EXPECT_THROW(resolve({"no-such-host.invalid", 9}), OutputError);
}

TEST(ResolveTest, DoesNotWaitLongerThanItIsTold) {
  const auto before = std::chrono::steady_clock::now();
  EXPECT_THROW(resolve({"no-such-host.invalid", 9}, std::chrono::milliseconds(0)), OutputError);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

}  // namespace
}  // namespace nox::app
