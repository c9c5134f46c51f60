// The update offer: asks the shell for a newer version, installs it with
// progress, and restarts where the install returns. One state per banner.
import { ref } from 'vue'
import { desktopBridge } from '../utils/desktop/bridge'
import type { DownloadEvent } from '../utils/desktop/updater'

export function useDesktopUpdater() {
  const updateAvailable = ref(false)
  const updateVersion = ref('')
  const updateNotes = ref('')
  const isDownloading = ref(false)
  const downloadProgress = ref(0)

  async function checkForUpdates(): Promise<void> {
    if (!desktopBridge()) return
    try {
      const updater = await import('../utils/desktop/updater')
      const update = await updater.check()
      if (update) {
        updateAvailable.value = true
        updateVersion.value = String(update.version ?? '')
        updateNotes.value = typeof update.body === 'string' ? update.body : ''
      }
    } catch (error) {
      console.warn('[updater] Check failed:', error)
    }
  }

  async function installUpdate(): Promise<void> {
    if (!desktopBridge()) return
    isDownloading.value = true
    try {
      const updater = await import('../utils/desktop/updater')
      const update = await updater.check()
      if (!update) return
      let received = 0
      let total = 0
      await updater.downloadAndInstall(update, (message: DownloadEvent) => {
        if (message.event === 'Started') {
          total = Number(message.data?.contentLength) || 0
        } else if (message.event === 'Progress') {
          received += Number(message.data?.chunkLength) || 0
          if (total > 0) downloadProgress.value = Math.round((received / total) * 100)
        } else if (message.event === 'Finished') {
          downloadProgress.value = 100
        }
      })
      const process = await import('../utils/desktop/process')
      await process.relaunch()
    } catch (error) {
      console.error('[updater] Install failed:', error)
    } finally {
      isDownloading.value = false
    }
  }

  function dismissUpdate(): void {
    updateAvailable.value = false
  }

  return { updateAvailable, updateVersion, updateNotes, isDownloading, downloadProgress, checkForUpdates, installUpdate, dismissUpdate }
}
