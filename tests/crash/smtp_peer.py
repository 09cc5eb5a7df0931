#!/usr/bin/env python3
"""Loopback SMTP server for the crash mail tests.

A standard aiosmtpd server (AUTH LOGIN allowed without TLS, as the reporter speaks plain SMTP), takes one mail, parses it with the standard MIME parser and writes
what it found to the output folder: summary.txt (tab-separated lines), part<N>.bin (the decoded payloads) and
message.eml (the raw message). Prints the port it listens on, then serves until the client quits.
"""
import argparse
import asyncio
import email
import os
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, out_dir, done):
        self.out_dir = out_dir
        self.done = done

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        if isinstance(raw, str):
            raw = raw.encode("utf-8", "surrogateescape")
        with open(os.path.join(self.out_dir, "message.eml"), "wb") as f:
            f.write(raw)
        message = email.message_from_bytes(raw)
        lines = [
            "mail_from\t" + envelope.mail_from,
            "rcpt_to\t" + ",".join(envelope.rcpt_tos),
            "login\t" + (session.login_data.decode() if isinstance(session.login_data, bytes) else ""),
        ]
        for key in ("From", "To", "Date", "Subject", "X-Mailer", "X-Priority", "MIME-Version", "Content-Type"):
            lines.append("header\t%s\t%s" % (key, message.get(key, "")))
        lines.append("multipart\t%d" % message.is_multipart())
        parts = message.get_payload() if message.is_multipart() else []
        for index, part in enumerate(parts, 1):
            lines.append("part\t%d\t%s\t%s\t%s\t%s" % (
                index, part.get("Content-Type", ""), part.get("Content-Disposition", ""),
                part.get_filename() or "", part.get("Content-Transfer-Encoding", "")))
            with open(os.path.join(self.out_dir, "part%d.bin" % index), "wb") as f:
                f.write(part.get_payload(decode=True) or b"")
        with open(os.path.join(self.out_dir, "summary.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        return "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        self.done.set()
        return "221 Bye"


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--timeout", type=float, default=30.0)
    args = parser.parse_args()

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, auth_data=auth_data)

    done = asyncio.Event()
    handler = Handler(args.out, done)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(handler, hostname="peer.test", auth_require_tls=False, authenticator=authenticate,
                             decode_data=False),
        host="127.0.0.1", port=0)
    print(server.sockets[0].getsockname()[1], flush=True)
    try:
        await asyncio.wait_for(done.wait(), args.timeout)
        await asyncio.sleep(0.1)
    except asyncio.TimeoutError:
        print("timed out", file=sys.stderr)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
