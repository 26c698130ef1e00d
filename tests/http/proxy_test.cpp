// Requests through an HTTP proxy: the scripted server stands in for the proxy and records
// what reaches it; the target address is never contacted.
#include <gtest/gtest.h>

#include "http/http_client.h"
#include "http/http_errors.h"
#include "http/transport/connection_errors.h"
#include "http/transport/tcp_io_handler.h"
#include "scripted_server.h"

namespace {

using http_test::ScriptedServer;

constexpr char kAccept[] =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n";
constexpr char kUserAgent[] = "User-Agent: Mozilla/3.0 (compatible; ZEDEZ Updater)\r\n";

void useProxy(http::HttpClient& client, const ScriptedServer& proxy) {
  client.proxyParams().setProxyServer(u"127.0.0.1");
  client.proxyParams().setProxyPort(proxy.port());
}

TEST(Proxy, GetSendsTheAbsoluteTargetWithoutUserInformation) {
  ScriptedServer proxy;
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", /*close=*/false);
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nyes");
  http::HttpClient client;
  useProxy(client, proxy);
  http::MemoryStream body;
  client.get(u"http://user:secret@127.77.82.80:8080/api/state?x=1#part", body);
  client.get(u"http://127.77.82.80/api/other", body);

  EXPECT_EQ(body.view(), "okyes");
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_EQ(requests[0].bytes,
            std::string("GET http://127.77.82.80:8080/api/state?x=1 HTTP/1.1\r\n") +
                "Host: 127.77.82.80:8080\r\n" + kAccept + kUserAgent + "\r\n");
  EXPECT_TRUE(requests[1].bytes.starts_with("GET http://127.77.82.80/api/other HTTP/1.1\r\n"));
  EXPECT_EQ(requests[1].connection, 1);
}

TEST(Proxy, IpV6TargetsKeepTheirBracketsAndTheProxyStaysIpV4) {
  ScriptedServer proxy;
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  http::HttpClient client;
  useProxy(client, proxy);
  http::MemoryStream body;
  client.get(u"http://[fe80::1]:8080/x", body);
  const std::string wire = proxy.requests().at(0).bytes;
  EXPECT_TRUE(wire.starts_with("GET http://[fe80::1]:8080/x HTTP/1.1\r\n"));
  EXPECT_NE(wire.find("\r\nHost: [fe80::1]:8080\r\n"), std::string::npos);
}

TEST(Proxy, PostAsksTheProxyToKeepTheConnectionAndSendsBasicCredentials) {
  ScriptedServer proxy;
  proxy.addReply("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nstored");
  http::HttpClient client;
  useProxy(client, proxy);
  client.proxyParams().setProxyUsername(u"shop");
  client.proxyParams().setProxyPassword(u"p\u00e1ss");
  client.proxyParams().setBasicAuthentication(true);
  http::MemoryStream source(std::vector<std::uint8_t>{'a', 'b'});
  EXPECT_EQ(client.post(u"http://127.77.82.80:8080/firmware?token=T", source), u"stored");

  // "shop:p\xe1ss" in Base64, the characters taken as 8-bit bytes.
  EXPECT_EQ(proxy.requests().at(0).bytes,
            std::string("POST http://127.77.82.80:8080/firmware?token=T HTTP/1.0\r\n") +
                "Content-Length: 2\r\n" + "Proxy-Connection: keep-alive\r\n" +
                "Host: 127.77.82.80:8080\r\n" + kAccept + kUserAgent +
                "Proxy-Authorization: Basic c2hvcDpw4XNz\r\n\r\nab");
}

TEST(Proxy, TunnelIsOpenedOnceAndCarriesOriginFormRequests) {
  ScriptedServer proxy;
  proxy.addReply("HTTP/1.1 200 Connection established\r\n\r\n", /*close=*/false);
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\none", /*close=*/false);
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\ntwo");
  http::HttpClient client;
  useProxy(client, proxy);
  client.setOptions(
      {http::HttpOption::ForceEncodeParams, http::HttpOption::TunnelPlainThroughProxy});
  http::MemoryStream body;
  client.get(u"http://127.77.82.80/a", body);
  client.get(u"http://127.77.82.80/b", body);

  EXPECT_EQ(body.view(), "onetwo");
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 3U);
  EXPECT_EQ(requests[0].bytes, std::string("CONNECT 127.77.82.80:80 HTTP/1.1\r\n") +
                                   "Pragma: no-cache\r\n" + "Proxy-Connection: keep-alive\r\n" +
                                   "Host: 127.77.82.80\r\n" + kAccept + kUserAgent + "\r\n");
  EXPECT_TRUE(requests[1].bytes.starts_with("GET /a HTTP/1.1\r\n"));
  EXPECT_TRUE(requests[2].bytes.starts_with("GET /b HTTP/1.1\r\n"));
  EXPECT_EQ(requests[2].connection, 1);
}

TEST(Proxy, PlainRequestsWantingATunnelNeverShareAConnectionWithoutOne) {
  ScriptedServer proxy;
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\none", /*close=*/false);
  proxy.addReply("HTTP/1.1 200 Connection established\r\n\r\n", /*close=*/false);
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\ntwo", /*close=*/false);
  proxy.addReply("HTTP/1.1 200 Connection established\r\n\r\n", /*close=*/false);
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nthree", /*close=*/false);
  proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfour");
  http::HttpClient client;
  useProxy(client, proxy);
  client.setReadTimeout(5000);  // a reply that went astray fails fast
  http::MemoryStream body;
  client.get(u"http://127.77.82.80/a", body);
  // The connection open to the proxy carries no tunnel, and the tunnel leads to one place.
  client.setOptions({http::HttpOption::TunnelPlainThroughProxy});
  client.get(u"http://127.77.82.80/b", body);
  client.get(u"http://127.77.82.81/c", body);
  // A request for the proxy itself does not go into a tunnel.
  client.setOptions({});
  client.get(u"http://127.77.82.81/d", body);

  EXPECT_EQ(body.view(), "onetwothreefour");
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 6U);
  const std::pair<const char*, int> expected[] = {{"GET http://127.77.82.80/a HTTP/1.1\r\n", 1},
                                                  {"CONNECT 127.77.82.80:80 HTTP/1.1\r\n", 2},
                                                  {"GET /b HTTP/1.1\r\n", 2},
                                                  {"CONNECT 127.77.82.81:80 HTTP/1.1\r\n", 3},
                                                  {"GET /c HTTP/1.1\r\n", 3},
                                                  {"GET http://127.77.82.81/d HTTP/1.1\r\n", 4}};
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_TRUE(requests[i].bytes.starts_with(expected[i].first)) << requests[i].bytes;
    EXPECT_EQ(requests[i].connection, expected[i].second) << i;
  }
}

TEST(Proxy, RefusedTunnelRaisesTheProxysStatus) {
  ScriptedServer proxy;
  proxy.addReply(
      "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
      "Content-Length: 4\r\n\r\nauth");
  http::HttpClient client;
  useProxy(client, proxy);
  client.setOptions({http::HttpOption::TunnelPlainThroughProxy});
  http::MemoryStream body;
  try {
    client.get(u"http://127.77.82.80/a", body);
    FAIL() << "no error";
  } catch (const http::HttpProtocolError& error) {
    EXPECT_EQ(error.errorCode(), 407);
    EXPECT_EQ(error.message(), u"HTTP/1.1 407 Proxy Authentication Required");
    EXPECT_EQ(error.errorMessage(), u"auth");
  }
  EXPECT_EQ(proxy.requests().size(), 1U);
  EXPECT_FALSE(client.connected());
}

TEST(Proxy, RefusedTunnelCarriesTheProxysAnswerWhereNoErrorWasRaisedForIt) {
  struct Case {
    const char* reply;
    void (*configure)(http::HttpClient&);
    std::int32_t code;
    std::u16string message;
  };
  const Case cases[] = {
      {"HTTP/1.1 302 Found\r\nLocation: http://127.77.82.81/\r\n"
       "Content-Type: text/plain; charset=cswindows1250\r\nContent-Length: 3\r\n\r\n\x8A\x9A\xE1",
       [](http::HttpClient& client) {
         client.setHandleRedirects(true);
         client.setRedirectMaximum(1);
       },
       302, u"\u0160\u0161\u00E1"},
      {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
       "Content-Length: 4\r\n\r\nauth",
       [](http::HttpClient& client) { client.proxyParams().setProxyUsername(u"shop"); }, 407,
       u"auth"},
      {"HTTP/1.1 403 Forbidden\r\nContent-Length: 2\r\n\r\nno",
       [](http::HttpClient& client) {
         client.setOptions({http::HttpOption::TunnelPlainThroughProxy,
                            http::HttpOption::NoProtocolErrorException});
       },
       403, u"no"},
  };
  for (const Case& test : cases) {
    ScriptedServer proxy;
    proxy.addReply(test.reply, /*close=*/false);
    http::HttpClient client;
    useProxy(client, proxy);
    client.setOptions({http::HttpOption::TunnelPlainThroughProxy});
    test.configure(client);
    http::MemoryStream body;
    try {
      client.get(u"http://127.77.82.80/a", body);
      ADD_FAILURE() << "no error for " << test.code;
    } catch (const http::HttpProtocolError& error) {
      EXPECT_EQ(error.errorCode(), test.code);
      EXPECT_EQ(error.errorMessage(), test.message);
    }
    EXPECT_EQ(proxy.requests().size(), 1U);
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(body.size(), 0);
  }
}

TEST(Proxy, ProxyWithoutPortIsTheTransportsMissingPort) {
  http::HttpClient client;
  client.proxyParams().setProxyServer(u"127.0.0.1");
  http::MemoryStream body;
  EXPECT_THROW(client.get(u"http://127.77.82.80/a", body), http::PortRequiredError);
}

TEST(Proxy, HttpsThroughTheProxyRefusesAPlainHandler) {
  ScriptedServer proxy;
  http::HttpClient client;
  useProxy(client, proxy);
  http::TcpIoHandler plain;
  client.setIoHandler(&plain);
  http::MemoryStream source;
  EXPECT_THROW(client.post(u"https://127.77.82.80/mdu/soap/services/v2", source),
               http::InvalidIoHandlerError);
  EXPECT_EQ(proxy.requests().size(), 0U);
}

}  // namespace
