# SPDX-License-Identifier: MIT
"""A speech server for Orca that makes no sound, for a machine without a sound device, where
speech-dispatcher would hold Orca up after its first sentence. Orca logs each sentence before it
hands it over; the base class's methods take it and do nothing."""
from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "Silent"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._server = None

    def getInfo(self):
        return [self.getFactoryName(), "silent"]
