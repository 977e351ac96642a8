"""Test servers on 127.0.0.1 for the backup tests: an SMTP server with implicit TLS that requires
logging in, and an FTP server. Each binds to a free port, prints "PORT <n>" and serves until it is
killed.

  servers.py smtp CERT KEY USER PASSWORD OUTDIR   every mail -> OUTDIR/mail-N.json (envelope, content)
  servers.py ftp ROOT USER PASSWORD LOG           every command -> a line of LOG
"""
import asyncio
import base64
import json
import os
import socket
import ssl
import sys


def smtp(cert, key, user, password, outdir):
    from aiosmtpd.smtp import SMTP, AuthResult

    class Keep:
        count = 0

        async def handle_DATA(self, server, session, envelope):
            Keep.count += 1
            record = {
                "from": envelope.mail_from,
                "to": envelope.rcpt_tos,
                "authenticated": bool(session.authenticated),
                "content": base64.b64encode(envelope.original_content or envelope.content).decode(),
            }
            path = os.path.join(outdir, "mail-%d.json" % Keep.count)
            with open(path + ".part", "w") as f:
                json.dump(record, f)
            os.rename(path + ".part", path)
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == user and auth_data.password.decode() == password
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    sock = socket.socket()
    sock.bind(("127.0.0.1", 0))
    sock.listen(8)
    loop = asyncio.new_event_loop()
    factory = lambda: SMTP(Keep(), hostname="localhost", authenticator=authenticator,
                           auth_required=True, auth_require_tls=False)
    server = loop.run_until_complete(loop.create_server(factory, sock=sock, ssl=context))
    print("PORT %d" % sock.getsockname()[1], flush=True)
    loop.run_forever()


def ftp(root, user, password, log):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    class Logged(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            with open(log, "a") as f:
                f.write(cmd + "\n")
            return super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    Logged.authorizer = authorizer
    Logged.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), Logged)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "smtp":
        smtp(*sys.argv[2:7])
    elif kind == "ftp":
        ftp(*sys.argv[2:6])
