// The player's platinum and add-on plans for one game, read once from the
// account's per-game settings and saved on every press. Saves go one after
// another so an older one cannot land last; a failed save goes back to what
// the backend last confirmed and says so.
import { ref, type Ref } from 'vue'

export interface PlansRecord {
  game_platinum?: string | null
  game_dlc?: string | null
  game_not_platinum_reason?: string | null
}

export interface PlansBody {
  game_id: number | string
  game_platinum: string
  game_dlc: string
  game_not_platinum_reason: string | null
}

/** Sends one request to `game-details/`; resolves with the reply, rejects on failure. */
export type PlansSend = (body: Record<string, unknown>) => Promise<PlansRecord | undefined>

export const SAVE_FAILED_TEXT = 'Не удалось сохранить. Показаны сохранённые значения.'

interface Values { platinum: string, dlc: string, reason: string | null }

function fromRecord(r: PlansRecord | null | undefined): Values {
  return {
    platinum: r?.game_platinum || 'platinum_not_set',
    dlc: r?.game_dlc || 'dlc_not_set',
    reason: r?.game_not_platinum_reason || null,
  }
}

export function usePlatinumPlans(gameId: Ref<number | string | undefined>, send: PlansSend) {
  const platinum = ref('platinum_not_set')
  const dlc = ref('dlc_not_set')
  const reason = ref<string | null>(null)
  const settings = ref<PlansRecord | null>(null)
  // Presses wait until the first read has answered or failed.
  const ready = ref(false)
  const saveError = ref<string | null>(null)
  let readStarted = false
  let confirmed: Values = fromRecord(null)
  let queue: Promise<void> = Promise.resolve()
  let pendingSaves = 0

  const show = (v: Values) => { platinum.value = v.platinum; dlc.value = v.dlc; reason.value = v.reason }

  async function read() {
    if (readStarted || gameId.value === undefined) return
    readStarted = true
    try {
      const reply = await send({ game_id: gameId.value })
      settings.value = reply ?? null
      confirmed = fromRecord(reply)
      show(confirmed)
    } catch (error) {
      console.error('Error loading game configs:', error)
    } finally {
      ready.value = true
    }
  }

  function save() {
    const body: PlansBody = { game_id: gameId.value as number, game_platinum: platinum.value, game_dlc: dlc.value, game_not_platinum_reason: reason.value }
    saveError.value = null
    pendingSaves += 1
    queue = queue.then(async () => {
      try {
        const reply = await send({ ...body })
        settings.value = reply ?? null
        confirmed = reply ? fromRecord(reply) : { platinum: body.game_platinum, dlc: body.game_dlc, reason: body.game_not_platinum_reason }
        if (pendingSaves === 1) show(confirmed)
      } catch (error) {
        console.error('Error saving game configs:', error)
        saveError.value = SAVE_FAILED_TEXT
        if (pendingSaves === 1) show(confirmed)
      } finally {
        pendingSaves -= 1
      }
    })
    return queue
  }

  function choosePlatinum(code: string) { platinum.value = code; return save() }
  function chooseDlc(code: string) { dlc.value = code; return save() }
  function saveReason(text: string) { reason.value = text; return save() }

  return { platinum, dlc, reason, settings, ready, saveError, read, choosePlatinum, chooseDlc, saveReason }
}
