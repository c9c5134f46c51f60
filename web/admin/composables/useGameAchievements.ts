// The achievements dialog's state, living as long as the page: one game's
// lists per platform and merged, the view choice, and the editor of one
// merged achievement.
//
// An opening's two loads run one after the other and are never cancelled;
// only the latest opening (or re-read) writes the lists, so a late reply for
// a game no longer shown replaces nothing. Each game's save is its own: one
// on its way for one game neither blocks nor frees another's.
import { readList } from '#core/utils/records'
import { computed, reactive, ref, shallowRef } from 'vue'
import { latestOf, pageLifetime } from '#core/api'
import {
  editAchievement, getCombinedAchievements, getPlatformAchievements,
} from '../api/gameModeration'
import { duplicateEntries, editBody, emptyEditorForm, formFromCombined, formFromPlatformEntry, type EditorField, type EditorForm } from '../utils/gameAchievements'
import { editOutcome, SAVE_FAILED } from '../utils/gameOutcome'
import type { AchievementFlagKey, AdminGameRow, CombinedAchievement, GameId, PlatformAchievement, PlatformAchievementGroup } from '../types/games'

export type AchievementsView = 'combined' | 'platform'

export function useGameAchievements() {
  const platformList = shallowRef<PlatformAchievementGroup[]>([])
  const combinedList = shallowRef<CombinedAchievement[]>([])
  // The game the lists belong to (none before the first reply).
  const listsOf = ref<GameId | null>(null)
  const loading = ref(false)
  // A load of the lists shown failed: what shows is not the game's whole record.
  const failed = ref(false)
  const view = ref<AchievementsView>('combined')
  const hideDuplicates = ref(false)

  const editorOpen = ref(false)
  const editorError = ref('')
  const form = reactive<EditorForm>(emptyEditorForm())

  const page = pageLifetime()
  const openings = latestOf(page)
  // Each filling of the editor is an edit of its own: a save answers only the
  // edit it was pressed in, not an editor opened on another achievement since.
  const edits = latestOf(page)
  let edit = edits()
  // The game the dialog shows now: the last one asked for.
  const shown = ref<GameId | null>(null)
  // The games whose save is on its way; the editor waits only for its own game's.
  const savingGames = reactive(new Set<GameId>())
  const saving = computed(() => shown.value !== null && savingGames.has(shown.value))

  async function load(game: AdminGameRow): Promise<void> {
    const opening = openings()
    shown.value = game.id
    loading.value = true
    // Both loads go out whatever happens meanwhile; only their answers may come too late.
    const answer = await opening.keep(async () => {
      const platform = await getPlatformAchievements(game.id)
      return { platform, combined: await getCombinedAchievements(game.id) }
    })
    if (!answer.kept) return // a later opening owns the lists
    const { platform, combined } = answer.value
    platformList.value = platform.ok ? readList<PlatformAchievementGroup>(platform.data) : []
    combinedList.value = combined.ok ? readList<CombinedAchievement>(combined.data) : []
    failed.value = !platform.ok || !combined.ok
    listsOf.value = game.id
    loading.value = false
  }

  const duplicates = computed(() => duplicateEntries(platformList.value))
  const isDuplicate = (entry: PlatformAchievement): boolean => duplicates.value.has(String(entry.id))
  const visibleEntries = (group: PlatformAchievementGroup): PlatformAchievement[] => {
    const entries = group.achievements ?? []
    return hideDuplicates.value ? entries.filter(entry => !isDuplicate(entry)) : entries
  }

  function fill(next: EditorForm): void {
    edit = edits()
    editorError.value = ''
    Object.assign(form, next)
    editorOpen.value = true
  }
  const editPlatformEntry = (entry: PlatformAchievement) => fill(formFromPlatformEntry(entry))
  const editCombined = (record: CombinedAchievement) => fill(formFromCombined(record))

  // The editor's changes, as its boxes send them.
  function setField(name: EditorField, value: EditorForm[EditorField] | undefined): void {
    Object.assign(form, { [name]: value })
  }
  function setFlag(key: AchievementFlagKey, on: boolean): void {
    form.flags[key] = on
  }

  function cancelEdit(): void {
    edit = edits()
    Object.assign(form, emptyEditorForm())
    editorOpen.value = false
  }

  // A successful save re-reads both lists of the game, as an opening does,
  // unless the dialog has moved on to another game meanwhile: its lists and
  // editor are then that game's, and the late reply leaves them be. The
  // editor closes, or shows the failure, only while it still holds the edit
  // that was saved.
  async function save(game: AdminGameRow): Promise<void> {
    if (savingGames.has(game.id)) return
    savingGames.add(game.id)
    const saved = edit
    let reloading = false
    try {
      const answer = await page.keep(() => editAchievement(editBody(form)))
      if (!answer.kept) return
      const outcome = editOutcome(answer.value)
      if (shown.value !== null && shown.value !== game.id) return
      reloading = outcome.ok
      // Another achievement's editor, or none, may stand open by now.
      if (!saved.ended) {
        if (outcome.ok) editorOpen.value = false
        else editorError.value = outcome.reason || SAVE_FAILED
      }
    } finally {
      savingGames.delete(game.id)
    }
    if (reloading) await load(game)
  }

  return {
    platformList, combinedList, listsOf, loading, failed, view, hideDuplicates,
    editorOpen, editorError, saving, form,
    load, isDuplicate, visibleEntries, editPlatformEntry, editCombined, setField, setFlag, cancelEdit, save,
  }
}

export type GameAchievements = ReturnType<typeof useGameAchievements>
