"""A share as Wine reaches one: \\\\SERVER\\SHARE is the link
$WINEPREFIX/dosdevices/unc/SERVER/SHARE to a folder of this host."""

import contextlib
import os


@contextlib.contextmanager
def wine_share(server, share, folder):
    """Makes the share for the time of the block; yields its UNC path."""
    servers = os.path.join(os.environ["WINEPREFIX"], "dosdevices", "unc")
    link = os.path.join(servers, server.lower(), share.lower())
    if os.path.lexists(link):
        raise RuntimeError("%s is there already: another run's share would be replaced" % link)
    os.makedirs(os.path.dirname(link), exist_ok=True)
    os.symlink(os.path.abspath(folder), link)
    try:
        yield "\\\\%s\\%s" % (server, share)
    finally:
        os.remove(link)
        os.rmdir(os.path.dirname(link))
