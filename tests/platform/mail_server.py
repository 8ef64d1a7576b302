#!/usr/bin/python3
"""Loopback mail servers for the mail tests: SMTP (aiosmtpd) and a small POP3 server.

Usage: mail_server.py FOLDER [--cert CERT --key KEY] [--starttls] [--smtps]
                             [--pop stls|nostls|pop3s] [--user NAME --password WORD]

Listens on 127.0.0.1 only, on ports the system picks, and writes them to FOLDER/ports
("smtp N" and "pop N" lines) once both listen. SMTP offers AUTH to the user given (over
plain text too unless --starttls, so a client that logs in without encryption is seen),
STARTTLS with --starttls, implicit TLS with --smtps. Each AUTH attempt is a line of
FOLDER/auth.log ("<mechanism> <login> tls=<yes|no> ok=<yes|no>"). Each message received is
FOLDER/message-N.eml, its envelope with the decoded subject and body text
FOLDER/message-N.json, and the attachments it carries (MIME parts, or uuencoded blocks of
the body) are decoded into FOLDER/message-N/.
POP3 logs every command verb to FOLDER/pop.log with tls=<yes|no>; PASS is checked.
Ends when FOLDER/stop exists, or after 300 seconds.
"""
import argparse
import asyncio
import binascii
import email
import email.policy
import json
import os
import ssl
import sys
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def tls_of(server):
    return server.transport.get_extra_info("ssl_object") is not None


class Saver:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, f"message-{self.count}")
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content or envelope.content)
        os.makedirs(base, exist_ok=True)
        message = email.message_from_bytes(envelope.original_content or envelope.content,
                                           policy=email.policy.default)
        for part in message.iter_attachments():
            with open(os.path.join(base, part.get_filename()), "wb") as out:
                out.write(part.get_content())
        body = message.get_body(preferencelist=("plain", "html"))
        text = body.get_content() if body is not None else ""
        uu_name, uu_data = None, b""
        for line in text.splitlines():
            if uu_name is None and line.startswith("begin 644 "):
                uu_name, uu_data = line[len("begin 644 "):], b""
            elif uu_name is not None and line == "end":
                with open(os.path.join(base, "uu-" + uu_name), "wb") as out:
                    out.write(uu_data)
                uu_name = None
            elif uu_name is not None and line not in ("`", ""):
                uu_data += binascii.a2b_uu(line)
        with open(base + ".json", "w", encoding="utf-8") as out:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "tls": tls_of(server), "authenticated": bool(session.authenticated),
                       "subject": str(message["subject"]),
                       "body": text.replace("\r\n", "\n")}, out, ensure_ascii=False)
        return "250 OK"


def authenticator_for(folder, user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        login = password_seen = b""
        if isinstance(auth_data, LoginPassword):
            login, password_seen = auth_data.login, auth_data.password
        ok = login == user.encode() and password_seen == password.encode()
        with open(os.path.join(folder, "auth.log"), "a") as log:
            log.write(f"{mechanism} {login.decode(errors='replace')} "
                      f"tls={'yes' if tls_of(server) else 'no'} ok={'yes' if ok else 'no'}\n")
        return AuthResult(success=ok)
    return authenticate


class Pop3:
    def __init__(self, folder, mode, context, user, password):
        self.folder, self.mode, self.context = folder, mode, context
        self.user, self.password = user, password

    def log(self, text, tls):
        with open(os.path.join(self.folder, "pop.log"), "a") as log:
            log.write(f"{text} tls={'yes' if tls else 'no'}\n")

    async def serve(self, reader, writer):
        tls = self.mode == "pop3s"
        user = None
        writer.write(b"+OK loopback POP3 ready\r\n")
        await writer.drain()
        while True:
            line = await reader.readline()
            if not line:
                break
            words = line.decode(errors="replace").strip().split(" ", 1)
            verb = words[0].upper()
            self.log(verb, tls)
            if verb == "CAPA":
                capabilities = ["USER"] + (["STLS"] if self.mode == "stls" and not tls else [])
                writer.write(("+OK\r\n" + "".join(c + "\r\n" for c in capabilities) + ".\r\n").encode())
            elif verb == "STLS" and self.mode == "stls" and not tls:
                writer.write(b"+OK begin TLS\r\n")
                await writer.drain()
                await writer.start_tls(self.context)
                tls = True
                continue
            elif verb == "USER" and len(words) == 2:
                user = words[1]
                writer.write(b"+OK\r\n")
            elif verb == "PASS" and len(words) == 2:
                ok = user == self.user and words[1] == self.password
                self.log(f"LOGIN ok={'yes' if ok else 'no'}", tls)
                writer.write(b"+OK logged in\r\n" if ok else b"-ERR denied\r\n")
            elif verb in ("LIST", "STAT", "NOOP"):
                writer.write(b"+OK 0 0\r\n" if verb == "STAT" else
                             b"+OK\r\n.\r\n" if verb == "LIST" else b"+OK\r\n")
            elif verb == "QUIT":
                writer.write(b"+OK bye\r\n")
                await writer.drain()
                break
            else:
                writer.write(b"-ERR unknown\r\n")
            await writer.drain()
        writer.close()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--starttls", action="store_true")
    parser.add_argument("--smtps", action="store_true")
    parser.add_argument("--pop", choices=["stls", "nostls", "pop3s"])
    parser.add_argument("--user", default="helper")
    parser.add_argument("--password", default="s3cr3t-Pa55")
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    loop = asyncio.get_running_loop()
    saver = Saver(args.folder)
    smtp_args = dict(authenticator=authenticator_for(args.folder, args.user, args.password),
                     auth_require_tls=args.starttls, hostname="loopback")
    if args.starttls:
        smtp_args["tls_context"] = context
    server = await loop.create_server(lambda: SMTP(saver, **smtp_args), "127.0.0.1", 0,
                                      ssl=context if args.smtps else None)
    ports = [f"smtp {server.sockets[0].getsockname()[1]}"]
    if args.pop:
        pop = Pop3(args.folder, args.pop, context, args.user, args.password)
        pop_server = await asyncio.start_server(pop.serve, "127.0.0.1", 0,
                                                ssl=context if args.pop == "pop3s" else None)
        ports.append(f"pop {pop_server.sockets[0].getsockname()[1]}")
    with open(os.path.join(args.folder, "ports.tmp"), "w") as out:
        out.write("\n".join(ports) + "\n")
    os.rename(os.path.join(args.folder, "ports.tmp"), os.path.join(args.folder, "ports"))

    deadline = time.monotonic() + 300
    while not os.path.exists(os.path.join(args.folder, "stop")) and time.monotonic() < deadline:
        await asyncio.sleep(0.05)


if __name__ == "__main__":
    asyncio.run(main())
    sys.exit(0)
