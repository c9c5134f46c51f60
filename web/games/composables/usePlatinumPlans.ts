// The player's platinum and add-on plans for one game, read once from the
// account's per-game settings and saved on every press. Each save is sent at
// once, none waits for another: the latest press decides what stays shown,
// and when its save fails the plans go back to what the backend last
// confirmed and say so. Answers that come after the page was left are dropped.
import { ref, type Ref } from 'vue'
import { pageLifetime, saveSeries } from '#core/api'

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

// What the backend holds: the plans and the record they came from.
interface Held { values: Values, record: PlansRecord | null }

export function usePlatinumPlans(gameId: Ref<number | string | undefined>, send: PlansSend) {
  const page = pageLifetime()
  const platinum = ref('platinum_not_set')
  const dlc = ref('dlc_not_set')
  const reason = ref<string | null>(null)
  const settings = ref<PlansRecord | null>(null)
  // Presses wait until the first read has answered or failed.
  const ready = ref(false)
  const saveError = ref<string | null>(null)
  let readStarted = false
  const saves = saveSeries<Held>(page, { values: fromRecord(null), record: null })

  const show = (v: Values) => { platinum.value = v.platinum; dlc.value = v.dlc; reason.value = v.reason }

  async function read() {
    if (readStarted || gameId.value === undefined) return
    readStarted = true
    try {
      const reply = await page.run(() => send({ game_id: gameId.value }))
      settings.value = reply ?? null
      const values = fromRecord(reply)
      saves.read({ values, record: reply ?? null })
      show(values)
    } catch (error) {
      console.error('Error loading game configs:', error)
    }
    ready.value = true
  }

  async function save(): Promise<void> {
    const body: PlansBody = { game_id: gameId.value as number, game_platinum: platinum.value, game_dlc: dlc.value, game_not_platinum_reason: reason.value }
    saveError.value = null
    const after = await saves.save(async () => {
      try {
        const reply = await send({ ...body })
        const values = reply ? fromRecord(reply) : { platinum: body.game_platinum, dlc: body.game_dlc, reason: body.game_not_platinum_reason }
        return { values, record: reply ?? null }
      } catch (error) {
        console.error('Error saving game configs:', error)
        throw error
      }
    })
    if (!after) return
    settings.value = after.value.record
    show(after.value.values)
    saveError.value = after.failed ? SAVE_FAILED_TEXT : null
  }

  function choosePlatinum(code: string) { platinum.value = code; return save() }
  function chooseDlc(code: string) { dlc.value = code; return save() }
  function saveReason(text: string) { reason.value = text; return save() }

  return { platinum, dlc, reason, settings, ready, saveError, read, choosePlatinum, chooseDlc, saveReason }
}
