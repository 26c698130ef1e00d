// Each behaviour switch of the client, with and without it.
#include <gtest/gtest.h>

#include <string>

#include "http/http_client.h"
#include "http/http_errors.h"
#include "scripted_server.h"

namespace {

using http::HttpOption;
using http::HttpOptions;
using http_test::ScriptedServer;

const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK";

void setUp(http::HttpClient& client, HttpOptions options) {
  client.setReadTimeout(5000);
  client.setOptions(options);
}

}  // namespace

TEST(OptionBits, KeepTheirOrderAndTheDefault) {
  const HttpOption inOrder[] = {HttpOption::InProcessAuth,
                                HttpOption::KeepOriginalProtocol,
                                HttpOption::ForceEncodeParams,
                                HttpOption::TunnelPlainThroughProxy,
                                HttpOption::NoParseMetaHttpEquiv,
                                HttpOption::WaitForUnexpectedData,
                                HttpOption::Treat302Like303,
                                HttpOption::NoProtocolErrorException,
                                HttpOption::NoReadMultipart,
                                HttpOption::NoParseXmlCharset,
                                HttpOption::WantProtocolErrorContent,
                                HttpOption::NoReadChunked};
  for (unsigned bit = 0; bit < std::size(inOrder); ++bit) {
    EXPECT_EQ(HttpOptions{inOrder[bit]}.bits(), 1U << bit) << bit;
  }
  EXPECT_EQ(http::HttpClient().options(), HttpOptions{HttpOption::ForceEncodeParams});
}

TEST(OptionBits, KeepOriginalProtocolPostsOnTheOpenConnectionInItsVersion) {
  for (const bool keep : {false, true}) {
    ScriptedServer server;
    server.addReply(kOk, false);
    server.addReply(kOk, false);
    http::HttpClient client;
    setUp(client, keep ? HttpOptions{HttpOption::KeepOriginalProtocol} : HttpOptions{});
    http::MemoryStream body;
    client.get(server.url("/a"), body);
    http::MemoryStream source;
    source.write(std::string_view("x"));
    client.post(server.url("/b"), source);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].bytes.starts_with("POST /b HTTP/1.1\r\n"), keep);
    EXPECT_EQ(requests[1].connection, keep ? 1 : 2);
  }
}

TEST(OptionBits, Treat302Like303TurnsTheRedirectedPostIntoAGet) {
  for (const bool treat : {false, true}) {
    ScriptedServer server;
    server.addReply("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n", false);
    server.addReply(kOk);
    http::HttpClient client;
    setUp(client, treat ? HttpOptions{HttpOption::Treat302Like303} : HttpOptions{});
    client.setHandleRedirects(true);
    client.setProtocolVersion(http::HttpVersion::v1_1);
    http::MemoryStream source;
    source.write(std::string_view("data"));
    client.post(server.url("/form"), source);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].bytes.starts_with("GET /next "), treat) << requests[1].bytes;
    EXPECT_EQ(requests[1].bytes.ends_with("\r\n\r\ndata"), !treat) << requests[1].bytes;
  }
}

TEST(OptionBits, ProtocolErrorsWithoutExceptionKeepTheBodyOnlyWhenWanted) {
  const std::string notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone";
  for (const bool want : {false, true}) {
    ScriptedServer server;
    server.addReply(notFound);
    HttpOptions options{HttpOption::NoProtocolErrorException};
    if (want) options.include(HttpOption::WantProtocolErrorContent);
    http::HttpClient client;
    setUp(client, options);
    http::MemoryStream body;
    client.get(server.url("/"), body);
    EXPECT_EQ(client.response().responseCode(), 404);
    EXPECT_EQ(body.view(), want ? "gone" : "");
  }
}

TEST(OptionBits, NoReadChunkedAndNoReadMultipartLeaveTheBodyUnread) {
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nOK\r\n0\r\n\r\n";
  const std::string multipart =
      "HTTP/1.1 200 OK\r\nContent-Type: multipart/mixed; "
      "boundary=b\r\n\r\n--b\r\n\r\nOK\r\n--b--\r\n";
  const std::pair<HttpOption, std::string> cases[] = {{HttpOption::NoReadChunked, chunked},
                                                      {HttpOption::NoReadMultipart, multipart}};
  for (const auto& [option, reply] : cases) {
    for (const bool set : {false, true}) {
      ScriptedServer server;
      server.addReply(reply, false);
      http::HttpClient client;
      setUp(client, set ? HttpOptions{option} : HttpOptions{});
      http::MemoryStream body;
      client.get(server.url("/"), body);
      EXPECT_EQ(body.view().find("OK") != std::string_view::npos, !set) << reply;
      // Left unread, the body stays on the open connection for the caller.
      if (set) {
        EXPECT_TRUE(client.connected());
      }
    }
  }
}

TEST(OptionBits, NoParseMetaHttpEquivAndNoParseXmlCharsetKeepTheHeaderCharset) {
  const std::string html =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1250\"></head></html>";
  const std::string xml = "<?xml version='1.0' encoding='ISO-8859-2'?><r/>";
  const struct {
    HttpOption option;
    std::string contentType;
    std::string body;
    std::u16string detected;
  } cases[] = {{HttpOption::NoParseMetaHttpEquiv, "text/html", html, u"windows-1250"},
               {HttpOption::NoParseXmlCharset, "application/xml", xml, u"ISO-8859-2"}};
  for (const auto& each : cases) {
    for (const bool set : {false, true}) {
      ScriptedServer server;
      server.addReply("HTTP/1.1 200 OK\r\nContent-Type: " + each.contentType +
                      "; charset=utf-8\r\nContent-Length: " + std::to_string(each.body.size()) +
                      "\r\n\r\n" + each.body);
      http::HttpClient client;
      setUp(client, set ? HttpOptions{each.option} : HttpOptions{});
      http::MemoryStream body;
      client.get(server.url("/"), body);
      EXPECT_EQ(client.response().charSet, set ? u"utf-8" : each.detected);
    }
  }
}

TEST(OptionBits, WaitForUnexpectedDataTakesStrayBytesAfterABodilessReply) {
  for (const bool wait : {false, true}) {
    ScriptedServer server;
    server.addReply("HTTP/1.1 204 No Content\r\n\r\nstray", false);
    http::HttpClient client;
    setUp(client, wait ? HttpOptions{HttpOption::WaitForUnexpectedData} : HttpOptions{});
    http::MemoryStream body;
    client.get(server.url("/"), body);
    // Without it the stray bytes stay buffered, where they could pose as the next reply.
    EXPECT_EQ(client.ioHandler()->inputBufferIsEmpty(), wait);
    EXPECT_EQ(body.size(), 0);
  }
}

TEST(OptionBits, InProcessAuthAnswersABasicChallenge) {
  const std::string challenge =
      "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
      "Content-Length: 0\r\n\r\n";
  for (const bool answer : {false, true}) {
    ScriptedServer server;
    server.addReply(challenge, false);
    server.addReply(kOk);
    http::HttpClient client;
    setUp(client, answer ? HttpOptions{HttpOption::InProcessAuth} : HttpOptions{});
    const std::string url = "http://user:pass@127.0.0.1:" + std::to_string(server.port()) + "/";
    http::MemoryStream body;
    try {
      client.get(std::u16string(url.begin(), url.end()), body);
    } catch (const http::HttpProtocolError& error) {
      EXPECT_FALSE(answer);
      EXPECT_EQ(error.errorCode(), 401);
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), answer ? 2U : 1U);
    if (answer) {
      EXPECT_NE(requests[1].bytes.find("\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"),
                std::string::npos);
      EXPECT_EQ(body.view(), "OK");
    }
  }
}
